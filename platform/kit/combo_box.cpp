// Combo boxes.
#include "platform/kit/combo_box.h"

#include "platform/kit/text_cells.h"

#include <algorithm>

namespace kit {

ComboBox::ComboBox() : VerticalList(ObjectClass::ComboBox) {}

void ComboBox::Draw(const Painter &p) const {
    const int width = Width();
    const Paint paint = !IsEnabled()  ? Paint::Disabled
                        : IsCurrent() ? Paint::FieldCurrent
                                      : Paint::Field;
    p.Fill(0, 0, width, 1, U' ', paint);
    // A negative index means that no entry is current; the control's own text is shown then.
    const int current = CurrentIndex();
    const std::u32string text = DecodeUtf8(current < 0 ? Text() : EntryText(current));
    p.Text(0, 0,
           std::u32string_view(text).substr(0, static_cast<std::size_t>(std::max(0, width - 2))),
           paint);
    p.Put(width - 1, 0, U'▼', Paint::Button);
}

// Row 0 is the closed line, so the box starts on row 1 and the entries on row 2. With 8 entries
// the box covers rows 1 to 10, and its shadow falls two columns to the right and one row below.
void ComboBox::DrawOverlay(const Painter &p) const {
    if (!open_ || !IsCurrent())
        return;
    const int n = EntryCount();
    const int rows = std::min(n, kRows);
    const int width = Width();
    p.Shade(width, 2, 2, rows + 2);
    p.Shade(2, rows + 3, width, 1);
    p.Fill(0, 1, width, rows + 2, U' ', Paint::Menu);
    p.Box(0, 1, width, rows + 2, SINGLE_BOX, Paint::Menu);
    for (int r = 0; r < rows && first_ + r < n; ++r) {
        const int i = first_ + r;
        const Paint paint = i == pick_ ? Paint::MenuCurrent : Paint::Menu;
        p.Fill(1, r + 2, width - 2, 1, U' ', paint);
        const std::u32string text = DecodeUtf8(EntryText(i));
        p.Text(
            2, r + 2,
            std::u32string_view(text).substr(0, static_cast<std::size_t>(std::max(0, width - 3))),
            paint);
    }
}

// Closes the list before moving and choosing, so code called from there finds IsOpen() false. An
// index outside the entries, such as -1 when nothing was current on opening, only closes it.
void ComboBox::Pick(int index, Event &cause) {
    open_ = false;
    if (index < 0 || index >= EntryCount())
        return;
    MoveTo(index, cause);
    Choose(index, KIT_SELECT, cause);
}

// Returning the event's code marks it as used; KIT_UNKNOWN leaves it to the caller. The wheel is
// used up without effect, and so are keys that have no meaning here.
int ComboBox::HandleOpen(Event &event) {
    const int n = EntryCount();
    const int rows = std::min(n, kRows);
    if (event.code == E_MOUSE && (event.rawCode == RAW_WHEEL_UP || event.rawCode == RAW_WHEEL_DOWN))
        return E_MOUSE;
    if (event.code == E_MOUSE) {
        const Rect r = ScreenRect();
        // Entries start two rows below the control's top. A click on the first of them gives row
        // 0, which is entry 3 when first_ is 3.
        const int row = event.position.row - r.top - 2;
        const int column = event.position.column - r.left;
        if (column >= 0 && column < Width() && row >= 0 && row < rows) {
            Pick(first_ + row, event);
            return E_MOUSE;
        }
        // A click elsewhere closes the list. On the closed line it counts as used; otherwise it
        // stays available to the caller.
        open_ = false;
        return event.position.row == r.top && column >= 0 && column < Width() ? E_MOUSE
                                                                              : KIT_UNKNOWN;
    }
    if (event.code != E_KEY)
        return KIT_UNKNOWN;
    // Tab closes the list but is not used up, so it can still move on to another control.
    if (event.key == KEY_TAB || event.key == KEY_BACKTAB) {
        open_ = false;
        return KIT_UNKNOWN;
    }
    if (event.modifiers == 0) {
        switch (event.key) {
        case KEY_UP:
            pick_ = std::max(0, pick_ - 1);
            break;
        case KEY_DOWN:
            pick_ = std::min(n - 1, pick_ + 1);
            break;
        case KEY_PGUP:
            pick_ = std::max(0, pick_ - rows);
            break;
        case KEY_PGDN:
            pick_ = std::min(n - 1, pick_ + rows);
            break;
        case KEY_HOME:
            pick_ = 0;
            break;
        case KEY_END:
            pick_ = n - 1;
            break;
        case KEY_ENTER:
        case U' ':
            Pick(pick_, event);
            return E_KEY;
        case KEY_ESC:
            open_ = false;
            return E_KEY;
        default:
            break;
        }
    }
    // Scrolls just far enough to keep pick_ visible: with 8 rows and first_ at 0, moving to entry
    // 8 makes first_ 1.
    if (pick_ < first_)
        first_ = pick_;
    if (pick_ >= first_ + rows)
        first_ = pick_ - rows + 1;
    return E_KEY;
}

int ComboBox::HandleEvent(Event &event) {
    const int n = EntryCount();
    if (n == 0)
        return KIT_UNKNOWN;
    if (open_)
        return HandleOpen(event);
    const bool opens = (event.code == E_MOUSE && event.rawCode != RAW_WHEEL_UP &&
                        event.rawCode != RAW_WHEEL_DOWN) ||
                       event.IsKey(KeyF(4)) || event.IsKey(U' ') || event.IsKey(KEY_DOWN, MOD_ALT);
    if (opens) {
        open_ = true;
        pick_ = CurrentIndex();
        // Puts the current entry on the last row once it lies beyond the first eight: entry 10
        // gives first_ 3.
        first_ = std::max(0, pick_ - kRows + 1);
        return event.code;
    }
    int step = 0;
    if (event.IsKey(KEY_DOWN))
        step = 1;
    else if (event.IsKey(KEY_UP))
        step = -1;
    else
        return KIT_UNKNOWN;
    // Adding n keeps the remainder from being negative, so stepping wraps: among 5 entries, Up
    // from 0 gives 4 and Down from 4 gives 0.
    Pick(((CurrentIndex() + step) % n + n) % n, event);
    return event.code;
}

} // namespace kit
