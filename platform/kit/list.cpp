// Vertical lists.
#include "platform/kit/list.h"

#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"
#include "shared/wipe.h"

#include <algorithm>

namespace kit {

namespace {

// Keeps a scrolling list whose rows are plain data entries or pointers to child objects, and turns
// keys and mouse events into moves, choices and notices. HandleEvent and HandleMouse work out a
// target index, then go through Extend, MoveTo and Choose; selection changes pass through
// SetSelectedAt, which reports them to onNotice. Adding or removing a child object rebuilds the
// object rows from the children, while data entries live in rows_ alone. current_, top_ and
// anchor_ are indexes into rows_, so code that adds or removes rows must adjust or reset them.
// Draw only reads this state.
constexpr int kWheelRows = 3;

int CompareTexts(Object *existing, Object *added) {
    return existing->Text().compare(added->Text());
}

// Every child that is not a scroll bar counts as an entry and gets a row.
bool IsEntryObject(const Object &child) {
    return child.Class() != ObjectClass::ScrollBar;
}

} // namespace

// ---- Entries

void VerticalList::SetEntries(std::vector<ListEntry> entries) {
    ClearEntries();
    // The stable sort leaves entries of equal text in the order given.
    if (flags & OF_SORTED)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ListEntry &a, const ListEntry &b) { return a.text < b.text; });
    rows_.reserve(entries.size());
    for (ListEntry &e : entries)
        rows_.push_back(Row{std::move(e), nullptr});
}

void VerticalList::SetEntries(std::vector<std::string> texts) {
    std::vector<ListEntry> entries(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        entries[i].text = std::move(texts[i]);
    SetEntries(std::move(entries));
}

int VerticalList::AddEntry(ListEntry entry) {
    // Without OF_SORTED the entry goes to the end; with it, upper_bound puts it after entries of
    // equal text.
    auto at = rows_.end();
    if (flags & OF_SORTED)
        at = std::upper_bound(
            rows_.begin(), rows_.end(), entry.text,
            [](const std::string &text, const Row &row) { return text < row.Text(); });
    // Taken before the insert, which may invalidate `at`.
    const int index = static_cast<int>(at - rows_.begin());
    rows_.insert(at, Row{std::move(entry), nullptr});
    anchor_ = -1;
    // An entry put at or before the current one pushes that one down a row, so the index follows
    // it. In a list that was empty the new entry is itself the current one, and current_ stays 0.
    if (index <= current_ && rows_.size() > 1)
        ++current_;
    return index;
}

void VerticalList::RemoveEntry(int index) {
    if (index < 0 || index >= EntryCount())
        return;
    if (Object *o = rows_[static_cast<std::size_t>(index)].object) {
        Subtract(o); // ChildRemoved drops the row
        return;
    }
    rows_.erase(rows_.begin() + index);
    // Removing the current entry itself leaves the index alone, so the next entry becomes current;
    // after the last one CurrentIndex clamps it.
    if (index < current_)
        --current_;
    anchor_ = -1;
    ScrollTo(top_);
}

void VerticalList::BlankEntries(std::size_t width) {
    const std::string blanks(width, ' ');
    for (Row &row : rows_) {
        if (row.object) {
            row.object->SetText(blanks);
            continue;
        }
        std::string &text = row.entry.text;
        // The wipe comes before the assign, which may move the text to a new buffer and free the
        // old one with the name still in it. It covers the capacity, not just the size, because a
        // longer earlier text can leave bytes past the end.
        SecureWipe(text.data(), text.capacity());
        text.assign(blanks);
    }
}

void VerticalList::ClearEntries() {
    rows_.clear();
    // Collected first, because Subtract changes the children being walked. Each Subtract also
    // rebuilds the rows from the objects still left, so rows_ is empty again only after the last
    // one.
    std::vector<Object *> objects;
    for (const auto &c : Children())
        if (IsEntryObject(*c))
            objects.push_back(c.get());
    for (Object *o : objects)
        Subtract(o);
    current_ = 0;
    top_ = 0;
    anchor_ = -1;
}

const std::string &VerticalList::EntryText(int index) const {
    return rows_[static_cast<std::size_t>(index)].Text();
}

unsigned VerticalList::EntryUserFlags(int index) const {
    const Row &row = rows_[static_cast<std::size_t>(index)];
    return row.object ? row.object->userFlags : row.entry.userFlags;
}

// ---- Current entry and selection

int VerticalList::CurrentIndex() const {
    // current_ may stand past the end after a removal, so readers go through this clamp.
    return rows_.empty() ? -1 : std::clamp(current_, 0, EntryCount() - 1);
}

void VerticalList::SetCurrentIndex(int index) {
    Event none;
    // A move by the program ends a Shift range, even when the index is out of range and nothing
    // moves.
    anchor_ = -1;
    if (index >= 0 && index < EntryCount())
        MoveTo(index, none);
}

bool VerticalList::IsEntrySelected(int index) const {
    const Row &row = rows_[static_cast<std::size_t>(index)];
    return row.object ? row.object->IsSelected() : row.entry.selected;
}

void VerticalList::SelectEntry(int index, bool on) {
    anchor_ = -1;
    if (index >= 0 && index < EntryCount())
        SetSelectedAt(index, on);
}

std::vector<int> VerticalList::SelectedIndexes() const {
    std::vector<int> out;
    for (int i = 0; i < EntryCount(); ++i)
        if (IsEntrySelected(i))
            out.push_back(i);
    return out;
}

void VerticalList::SelectAll(bool on) {
    anchor_ = -1;
    for (int i = 0; i < EntryCount(); ++i)
        SetSelectedAt(i, on);
}

// Does nothing when the entry already has the wanted state, so notices tell of real changes only.
// It leaves anchor_ alone, as Extend calls it in the middle of a range; the index must be valid.
void VerticalList::SetSelectedAt(int index, bool on) {
    Row &row = rows_[static_cast<std::size_t>(index)];
    if (IsEntrySelected(index) == on)
        return;
    if (row.object)
        row.object->SetSelected(on);
    else
        row.entry.selected = on;
    if (onNotice)
        onNotice(*this, on ? ListNotice::Selected : ListNotice::Deselected, index);
}

void VerticalList::ScrollTo(int top) {
    // The last page stays full: with 20 entries and 8 rows top_ is at most 12, and with fewer
    // entries than rows it is 0.
    top_ = std::clamp(top, 0, std::max(0, EntryCount() - Height()));
}

void VerticalList::MoveTo(int index, Event &cause) {
    const int old = CurrentIndex();
    current_ = index;
    // Scrolls just far enough: with 8 rows and top_ 0, moving to entry 10 gives top_ 3. This runs
    // before the test for an unchanged index, so a current entry that the wheel scrolled away
    // comes back into view.
    if (current_ < top_)
        ScrollTo(current_);
    else if (current_ >= top_ + Height())
        ScrollTo(current_ - Height() + 1);
    if (old == index)
        return;
    // The old entry hears that it lost its place before the new one hears that it is current.
    if (old >= 0)
        if (Object *o = rows_[static_cast<std::size_t>(old)].object)
            o->CallUser(cause, KIT_NOT_CURRENT);
    if (Object *o = rows_[static_cast<std::size_t>(index)].object)
        o->CallUser(cause, KIT_CURRENT);
    if (onNotice)
        onNotice(*this, ListNotice::Current, index);
}

void VerticalList::Choose(int index, int code, Event &cause) {
    if (index < 0 || index >= EntryCount())
        return;
    anchor_ = -1;
    // The others are cleared first, so a single-choice list never has two entries chosen, even
    // while onNotice runs. In a multi-select list KIT_SELECT toggles, and KIT_ACTIVATE leaves the
    // selection as it is.
    if (!(flags & OF_MULTI_SELECT)) {
        for (int i = 0; i < EntryCount(); ++i)
            if (i != index)
                SetSelectedAt(i, false);
        SetSelectedAt(index, true);
    } else if (code == KIT_SELECT) {
        SetSelectedAt(index, !IsEntrySelected(index));
    }
    if (Object *o = rows_[static_cast<std::size_t>(index)].object) {
        o->CallUser(cause, code);
        if (o->flags & OF_SEND_MESSAGE)
            PutEvent(o->value, o->Text().c_str());
    }
    if (code == KIT_ACTIVATE && onNotice)
        onNotice(*this, ListNotice::Activated, index);
}

// Every entry between the anchor and `to` is chosen; an entry the range no longer covers
// gets back the state it had before the Shift movement began. Only the entries between
// `from` and `to` can change (the anchor never lies outside them and the range).
void VerticalList::Extend(int from, int to) {
    // The first step of a Shift movement fixes the anchor and records each entry's state.
    // chosenBefore_ is indexed by row, so whatever adds or removes rows must set anchor_ back to
    // -1.
    if (anchor_ < 0) {
        anchor_ = from;
        chosenBefore_.assign(rows_.size(), false);
        for (int i = 0; i < EntryCount(); ++i)
            chosenBefore_[static_cast<std::size_t>(i)] = IsEntrySelected(i);
    }
    const int lo = std::min(anchor_, to);
    const int hi = std::max(anchor_, to);
    // With the anchor at 2, going back from 5 to 4 gives the range 2 to 4: entry 4 stays chosen,
    // and 5 returns to its state in chosenBefore_.
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        SetSelectedAt(i, (i >= lo && i <= hi) || chosenBefore_[static_cast<std::size_t>(i)]);
}

// ---- Input

int VerticalList::FindByLetter(char32_t letter) const {
    const int n = EntryCount();
    const int from = CurrentIndex();
    // Starts after the current entry and wraps, trying that entry last: with 5 entries and 3
    // current the order is 4, 0, 1, 2, 3. `letter` must already be folded. An empty list skips the
    // loop, so there is no division by zero.
    for (int step = 1; step <= n; ++step) {
        const int i = (from + step) % n;
        if (FoldLetter(FirstCharacter(EntryText(i))) == letter)
            return i;
    }
    return -1;
}

int VerticalList::HandleEvent(Event &event) {
    if (event.code == E_MOUSE)
        return HandleMouse(event);
    const int n = EntryCount();
    if (event.code != E_KEY || n == 0)
        return KIT_UNKNOWN;
    // Shift counts only when it is the sole modifier; other combinations are returned as
    // KIT_UNKNOWN.
    const bool shift = event.modifiers == MOD_SHIFT;
    if (event.modifiers != 0 && !shift)
        return KIT_UNKNOWN;
    const int from = CurrentIndex();
    int target = from;
    switch (event.key) {
    case KEY_UP:
        target = std::max(0, from - 1);
        break;
    case KEY_DOWN:
        target = std::min(n - 1, from + 1);
        break;
    case KEY_PGUP:
        target = std::max(0, from - Height());
        break;
    case KEY_PGDN:
        target = std::min(n - 1, from + Height());
        break;
    case KEY_HOME:
        target = 0;
        break;
    case KEY_END:
        target = n - 1;
        break;
    default:
        if (shift)
            return KIT_UNKNOWN;
        if (event.key == U' ') {
            Choose(from, KIT_SELECT, event);
            return E_KEY;
        }
        if (event.key == KEY_ENTER) {
            Choose(from, KIT_ACTIVATE, event);
            return E_KEY;
        }
        // Control characters and special keys cannot start an entry's text, so they are not
        // searched for.
        if (event.key <= U' ' || event.key >= KEY_SPECIAL)
            return KIT_UNKNOWN;
        target = FindByLetter(FoldLetter(event.key));
        // A letter that matches no entry is still taken, and the current entry and anchor stay as
        // they were.
        if (target < 0)
            return E_KEY;
        break;
    }
    // Extend runs before MoveTo and gets the old position, from which it sets the anchor on the
    // first step. Any other move ends the range.
    if (shift && (flags & OF_MULTI_SELECT))
        Extend(from, target);
    else
        anchor_ = -1;
    MoveTo(target, event);
    return E_KEY;
}

int VerticalList::HandleMouse(Event &event) {
    // The wheel scrolls wherever the pointer is, and leaves the current entry alone even if it
    // goes out of view.
    if (event.rawCode == RAW_WHEEL_UP || event.rawCode == RAW_WHEEL_DOWN) {
        ScrollTo(top_ + (event.rawCode == RAW_WHEEL_UP ? -kWheelRows : kWheelRows));
        return E_MOUSE;
    }
    const Rect r = ScreenRect();
    const int row = event.position.row - r.top;
    // The scroll bar takes the one column to the right of the text.
    if (HasScrollBar() && event.position.column - r.left == TextWidth()) {
        ClickScrollBar(row);
        return E_MOUSE;
    }
    const int i = top_ + row;
    if (row < 0 || row >= Height() || i >= EntryCount())
        return E_MOUSE;
    if (event.modifiers == MOD_SHIFT && (flags & OF_MULTI_SELECT) && event.rawCode == RAW_CLICK) {
        // Extend needs the current entry as it was before the click, so it comes before MoveTo.
        Extend(CurrentIndex(), i);
        MoveTo(i, event);
        return E_MOUSE;
    }
    MoveTo(i, event);
    Choose(i, event.rawCode == RAW_DOUBLE_CLICK ? KIT_ACTIVATE : KIT_SELECT, event);
    return E_MOUSE;
}

// The arrows scroll by a row, the track beside the thumb by a page.
void VerticalList::ClickScrollBar(int row) {
    const int h = Height();
    if (row <= 0)
        ScrollTo(top_ - 1);
    else if (row >= h - 1)
        ScrollTo(top_ + 1);
    else if (const int n = EntryCount(); n > h && h > 2) {
        // The same formula as in Draw; the two must agree or clicks miss the thumb shown. The
        // thumb runs over rows 1 to h - 2: with h 10, n 50 and top_ 20 it is 1 + 140 / 40 = 4, and
        // at the largest top_, 40, it is 8. A click on the thumb itself does nothing.
        const int thumb = 1 + (top_ * (h - 3)) / std::max(1, n - h);
        if (row < thumb)
            ScrollTo(top_ - h);
        else if (row > thumb)
            ScrollTo(top_ + h);
    }
}

// ---- Entry objects

std::vector<Object *> VerticalList::Entries() const {
    // Data rows are left out, so a position here need not be the entry's index in the list.
    std::vector<Object *> out;
    for (const Row &row : rows_)
        if (row.object)
            out.push_back(row.object);
    return out;
}

Object *VerticalList::CurrentEntry() const {
    const int i = CurrentIndex();
    // Null both for an empty list and for a current data entry.
    return i < 0 ? nullptr : rows_[static_cast<std::size_t>(i)].object;
}

void VerticalList::SetCurrentEntry(Object *entry, Event *cause) {
    for (int i = 0; i < EntryCount(); ++i)
        if (rows_[static_cast<std::size_t>(i)].object == entry) {
            Event none;
            MoveTo(i, cause ? *cause : none);
            return;
        }
}

bool VerticalList::HasScrollBar() const {
    for (const auto &c : Children())
        if (!IsEntryObject(*c))
            return true;
    return false;
}

void VerticalList::ChildAdded(Object *child) {
    if (IsEntryObject(*child) && (compareFunction || (flags & OF_SORTED))) {
        const CompareFunction cmp = compareFunction ? compareFunction : CompareTexts;
        // The new child is expected last in children_. It is taken out and put back before the
        // first entry that compares greater, so it lands after its equals; scroll bars are stepped
        // over. This relies on the earlier entries being in order already.
        auto &kids = children_;
        std::unique_ptr<Object> added = std::move(kids.back());
        kids.pop_back();
        auto at = kids.begin();
        while (at != kids.end() && (!IsEntryObject(**at) || cmp(at->get(), added.get()) <= 0))
            ++at;
        kids.insert(at, std::move(added));
    }
    RebuildObjectRows();
}

void VerticalList::ChildRemoved(Object *) {
    RebuildObjectRows();
}

// Data rows first, then the entry objects in the order of the children; the current
// entry stays current.
void VerticalList::RebuildObjectRows() {
    const int was = CurrentIndex();
    const Row *current = was < 0 ? nullptr : &rows_[static_cast<std::size_t>(was)];
    // Only the pointer is kept, since the rows are about to be moved; it is compared later and not
    // followed.
    const Object *currentObject = current ? current->object : nullptr;
    std::vector<Row> rows;
    rows.reserve(rows_.size() + 1);
    for (Row &row : rows_)
        if (!row.object)
            rows.push_back(std::move(row));
    for (const auto &c : Children())
        if (IsEntryObject(*c))
            rows.push_back(Row{{}, c.get()});
    rows_ = std::move(rows);
    for (int i = 0; currentObject && i < EntryCount(); ++i)
        if (rows_[static_cast<std::size_t>(i)].object == currentObject)
            current_ = i;
    // If the current object is gone, its index now belongs to the entry after it, or is clamped to
    // the last one.
    current_ = std::clamp(current_, 0, std::max(0, EntryCount() - 1));
    anchor_ = -1;
    ScrollTo(top_);
}

// ---- Drawing

void VerticalList::Draw(const Painter &p) const {
    const int height = Height();
    const int width = TextWidth();
    const int n = EntryCount();
    const bool focused = IsCurrent();
    const int current = CurrentIndex();
    // Clamped again because the height may have changed since the last ScrollTo; Draw is const and
    // leaves top_ itself alone.
    const int top = std::clamp(top_, 0, std::max(0, n - height));
    p.Fill(0, 0, width, height, U' ', Paint::Field);
    for (int r = 0; r < height && top + r < n; ++r) {
        const int i = top + r;
        const Row &row = rows_[static_cast<std::size_t>(i)];
        const bool chosen = IsEntrySelected(i);
        // The focused current entry's colour hides the chosen colour, so the dot in column 0 still
        // shows that it is chosen.
        const Paint paint = (focused && i == current)                ? Paint::ListCurrent
                            : chosen                                 ? Paint::ListSelected
                            : row.object && !row.object->IsEnabled() ? Paint::Disabled
                                                                     : Paint::Field;
        p.Fill(0, r, width, 1, U' ', paint);
        p.Put(0, r, chosen ? U'•' : U' ', paint);
        const int column = row.object ? row.object->place.left : row.entry.column;
        const int indent = 1 + std::max(0, column);
        p.Text(indent, r, ShortenAtStart(EntryText(i), width - indent), paint);
    }
    if (!HasScrollBar())
        return;
    // The list paints the bar itself; the scroll bar child only makes room for it.
    p.Put(width, 0, U'▲', Paint::Frame);
    for (int r = 1; r < height - 1; ++r)
        p.Put(width, r, U'▒', Paint::Frame);
    if (height > 1)
        p.Put(width, height - 1, U'▼', Paint::Frame);
    // Painted last, over the track, and only when there is something to scroll.
    if (n > height && height > 2)
        p.Put(width, 1 + (top * (height - 3)) / std::max(1, n - height), U'█', Paint::Frame);
}

} // namespace kit
