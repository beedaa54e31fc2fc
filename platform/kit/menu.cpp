// The menu bar and its pull-down menus.
#include "platform/kit/controls.h"

#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"

#include <algorithm>

namespace kit {

namespace {

// Column of each pull-down item's label in the bar, and the bar's label widths.
std::vector<int> LabelColumns(const std::vector<Object *> &items) {
    std::vector<int> out;
    // The bar starts with a blank, and each label has one blank before and one after it: labels 4
    // and 6 long stand at columns 1 and 7, and a third at 15.
    int at = 1;
    for (Object *o : items) {
        out.push_back(at);
        at += static_cast<int>(ParseLabel(o->Text()).text.size()) + 2;
    }
    return out;
}

// Highlight does not check this itself, so its callers test an item here before lighting it.
bool Usable(const PopUpItem *item) {
    return item->IsEnabled() && !(item->flags & OF_SEPARATOR);
}

} // namespace

// open_ is an index into this list, which follows the order of the children.
std::vector<Object *> PullDownMenu::PullDownItems() const {
    std::vector<Object *> out;
    for (const auto &c : Children())
        if (c->Class() == ObjectClass::PullDownItem)
            out.push_back(c.get());
    return out;
}

// Pop-up menus inside the pull-down item are walked depth first, and their items join one flat
// list. Separators stay in it, so an item's index is also its row in the box. An index out of
// range, such as -1 while closed, gives an empty list.
std::vector<PopUpItem *> PullDownMenu::ItemsOf(int index) const {
    std::vector<PopUpItem *> out;
    const auto items = PullDownItems();
    if (index < 0 || index >= static_cast<int>(items.size()))
        return out;
    // A lambda cannot call itself by name, so it is handed to itself as `self`.
    auto walk = [&](auto &self, const Object &o) -> void {
        for (const auto &c : o.Children()) {
            if (c->Class() == ObjectClass::PopUpItem)
                out.push_back(static_cast<PopUpItem *>(c.get()));
            else if (c->Class() == ObjectClass::PopUpMenu)
                self(self, *c);
        }
    };
    walk(walk, *items[static_cast<std::size_t>(index)]);
    return out;
}

PopUpItem *PullDownMenu::Highlighted() const {
    const auto items = ItemsOf(open_);
    if (item_ < 0 || item_ >= static_cast<int>(items.size()))
        return nullptr;
    return items[static_cast<std::size_t>(item_)];
}

void PullDownMenu::Highlight(int item, Event &cause) {
    if (item == item_)
        return;
    // The old item is looked up through open_ and item_, so open_ must still name the menu that
    // item belongs to.
    if (PopUpItem *old = Highlighted())
        old->CallUser(cause, KIT_NOT_CURRENT);
    item_ = item;
    if (PopUpItem *now = Highlighted())
        now->CallUser(cause, KIT_CURRENT);
}

void PullDownMenu::Open(int index, Event &cause) {
    const int n = static_cast<int>(PullDownItems().size());
    if (n == 0)
        return;
    // Wraps both ways: with 4 menus, -1 becomes 3 and 4 becomes 0.
    index = (index % n + n) % n;
    if (index == open_)
        return;
    // Must come before open_ changes, or KIT_NOT_CURRENT would go to an item of the new menu.
    Highlight(-1, cause);
    open_ = index;
    const auto items = ItemsOf(open_);
    // The first usable item is lit; if there is none, item_ stays -1.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Usable(items[i])) {
            Highlight(static_cast<int>(i), cause);
            break;
        }
}

void PullDownMenu::Close(Event &cause) {
    // Clears the highlight while open_ still leads to the item, so the item gets its
    // KIT_NOT_CURRENT.
    Highlight(-1, cause);
    open_ = -1;
}

// `letter` is compared as it stands, so the caller folds it first, as HandleEvent does. Disabled
// menus are passed over; when nothing matches, the menu state is unchanged.
bool PullDownMenu::OpenByHotKey(char32_t letter, Event &cause) {
    const auto items = PullDownItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->IsEnabled() && items[i]->HotKey() == letter) {
            Open(static_cast<int>(i), cause);
            return true;
        }
    return false;
}

void PullDownMenu::Choose(Event &cause) {
    PopUpItem *item = Highlighted();
    // With nothing usable lit the menu beeps and stays open.
    if (!item || !Usable(item)) {
        Beep();
        return;
    }
    // Closed first, so the item's function runs with the menu already gone. `item` was fetched
    // before, since Highlighted returns null once the menu is closed.
    Close(cause);
    if (item->userFunction)
        item->CallUser(cause, KIT_SELECT);
    else if (item->value != 0)
        PutEvent(item->value);
}

int PullDownMenu::HandleEvent(Event &event) {
    // While a menu is open every key is taken, even one that does nothing here; while closed, none
    // is.
    if (event.code != E_KEY || !IsOpen())
        return KIT_UNKNOWN;
    const auto items = ItemsOf(open_);
    const int n = static_cast<int>(items.size());
    auto step = [&](int dir) {
        for (int k = 1; k <= n; ++k) {
            // Goes round the items, passing over unusable ones. With 5 items and item_ 0, one step
            // up gives (0 - 1 + 5) % 5 = 4. With nothing lit, down starts at the first item and up
            // at the last. An empty menu never enters the loop, so n is not 0 here.
            const int i = ((item_ < 0 ? (dir > 0 ? -1 : 0) : item_) + dir * k % n + n) % n;
            if (Usable(items[static_cast<std::size_t>(i)])) {
                Highlight(i, event);
                return;
            }
        }
    };
    const char32_t key = event.key;
    if (key == KEY_ALT) {
        Close(event);
        return E_KEY;
    }
    if (event.modifiers == MOD_ALT && key < KEY_SPECIAL) {
        // Alt with a letter switches straight to another menu; if no menu has that letter, the
        // open one stays.
        if (!OpenByHotKey(FoldLetter(key), event))
            Beep();
        return E_KEY;
    }
    // Other modified keys are swallowed, so that Ctrl+Down, say, is not taken for Down.
    if (event.modifiers != 0)
        return E_KEY;
    if (key == KEY_ESC || key == KeyF(10) || key == KeyF(9)) {
        Close(event);
    } else if (key == KEY_LEFT) {
        Open(open_ - 1, event);
    } else if (key == KEY_RIGHT) {
        Open(open_ + 1, event);
    } else if (key == KEY_DOWN) {
        step(+1);
    } else if (key == KEY_UP) {
        step(-1);
    } else if (key == KEY_HOME || key == KEY_PGUP) {
        for (int i = 0; i < n; ++i)
            if (Usable(items[static_cast<std::size_t>(i)])) {
                Highlight(i, event);
                break;
            }
    } else if (key == KEY_END || key == KEY_PGDN) {
        for (int i = n - 1; i >= 0; --i)
            if (Usable(items[static_cast<std::size_t>(i)])) {
                Highlight(i, event);
                break;
            }
    } else if (key == KEY_ENTER || key == U' ') {
        Choose(event);
    } else if (key < KEY_SPECIAL && key > U' ') {
        const char32_t letter = FoldLetter(key);
        // Choose acts on the lit item, so the match is lit first.
        for (int i = 0; i < n; ++i)
            if (Usable(items[static_cast<std::size_t>(i)]) &&
                items[static_cast<std::size_t>(i)]->HotKey() == letter) {
                Highlight(i, event);
                Choose(event);
                return E_KEY;
            }
        Beep();
    }
    return E_KEY;
}

Rect PullDownMenu::DropRect() const {
    const auto items = ItemsOf(open_);
    const auto columns = LabelColumns(PullDownItems());
    int width = 0;
    for (const PopUpItem *item : items)
        width = std::max(width, static_cast<int>(ParseLabel(item->Text()).text.size()));
    const int left = open_ >= 0 && open_ < static_cast<int>(columns.size())
                         ? columns[static_cast<std::size_t>(open_)] - 1
                         : 0;
    // The box hangs right under the bar, its left edge on the blank before the label. The width
    // adds two borders and a blank on each side, the height two borders: 5 items with a longest
    // text of 10 give 14 by 7. The coordinates are relative to the bar.
    return {left, 1, width + 4, static_cast<int>(items.size()) + 2};
}

// Returns whether the menu used the click; with no menu open, only clicks on the bar are used.
bool PullDownMenu::Click(int column, int row, Event &cause) {
    // Coordinates relative to the window; the bar is at place.
    const int c = column - place.left;
    const int r = row - place.top;
    if (r == 0 && c >= 0 && c < place.width) {
        const auto items = PullDownItems();
        const auto columns = LabelColumns(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int w = static_cast<int>(ParseLabel(items[i]->Text()).text.size()) + 2;
            // A label's area takes in the blanks on both sides, so neighbours touch: labels 4 and
            // 6 long at columns 1 and 7 cover 0 to 5 and 6 to 13.
            if (c >= columns[i] - 1 && c < columns[i] - 1 + w) {
                if (open_ == static_cast<int>(i))
                    Close(cause);
                else
                    Open(static_cast<int>(i), cause);
                return true;
            }
        }
        if (IsOpen())
            Close(cause);
        return true;
    }
    if (!IsOpen())
        return false;
    const Rect drop = DropRect();
    // Only rows between the borders hold items; a click on the top or bottom border closes the
    // menu, as one outside does.
    if (drop.Contains(c, r) && r > drop.top && r < drop.top + drop.height - 1) {
        const int i = r - drop.top - 1;
        const auto items = ItemsOf(open_);
        // A click on a separator or a disabled item is used up but leaves the menu open.
        if (Usable(items[static_cast<std::size_t>(i)])) {
            Highlight(i, cause);
            Choose(cause);
        }
        return true;
    }
    Close(cause);
    return true;
}

void PullDownMenu::Draw(const Painter &p) const {
    const auto items = PullDownItems();
    const auto columns = LabelColumns(items);
    p.Fill(0, 0, place.width, 1, U' ', Paint::Menu);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool open = open_ == static_cast<int>(i);
        const Paint paint = !items[i]->IsEnabled() ? Paint::Disabled
                            : open                 ? Paint::MenuCurrent
                                                   : Paint::Menu;
        p.Put(columns[i] - 1, 0, U' ', paint);
        // A disabled label gets the same paint for its hot letter, so the letter does not stand
        // out.
        const Paint hot = !items[i]->IsEnabled() ? paint
                          : open                 ? Paint::MenuHotCurrent
                                                 : Paint::MenuHot;
        const int n = p.Text(columns[i], 0, items[i]->Text(), paint, hot);
        p.Put(columns[i] + n, 0, U' ', paint);
    }
    if (!IsOpen())
        return;
    const Rect d = DropRect();
    const auto pops = ItemsOf(open_);
    // The shadow lies two columns to the right and one row below the box.
    p.Shade(d.left + d.width, d.top + 1, 2, d.height);
    p.Shade(d.left + 2, d.top + d.height, d.width, 1);
    p.Fill(d.left, d.top, d.width, d.height, U' ', Paint::Menu);
    p.Box(d.left, d.top, d.width, d.height, SINGLE_BOX, Paint::Menu);
    for (std::size_t i = 0; i < pops.size(); ++i) {
        // Item i is on row top + 1 + i; Click reverses this, so the two must change together.
        const int row = d.top + 1 + static_cast<int>(i);
        if (pops[i]->flags & OF_SEPARATOR) {
            // The line runs over both side borders and joins them.
            p.Put(d.left, row, U'├', Paint::Menu);
            for (int c = 1; c < d.width - 1; ++c)
                p.Put(d.left + c, row, U'─', Paint::Menu);
            p.Put(d.left + d.width - 1, row, U'┤', Paint::Menu);
            continue;
        }
        const bool lit = static_cast<int>(i) == item_;
        const Paint paint = !pops[i]->IsEnabled() ? Paint::Disabled
                            : lit                 ? Paint::MenuCurrent
                                                  : Paint::Menu;
        p.Fill(d.left + 1, row, d.width - 2, 1, U' ', paint);
        p.Text(d.left + 2, row, pops[i]->Text(), paint,
               !pops[i]->IsEnabled() ? paint
               : lit                 ? Paint::MenuHotCurrent
                                     : Paint::MenuHot);
    }
}

} // namespace kit
