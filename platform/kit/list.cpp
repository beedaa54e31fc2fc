// Vertical lists and combo boxes.
#include "platform/kit/controls.h"

#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"

#include <algorithm>

namespace kit {

namespace {

int CompareTexts(Object *existing, Object *added) {
    return existing->Text().compare(added->Text());
}

} // namespace

std::vector<Object *> VerticalList::Entries() const {
    std::vector<Object *> out;
    for (const auto &c : Children())
        if (c->Class() != ObjectClass::ScrollBar)
            out.push_back(c.get());
    return out;
}

Object *VerticalList::CurrentEntry() const {
    const auto entries = Entries();
    if (entries.empty())
        return nullptr;
    const int i = std::clamp(current_, 0, static_cast<int>(entries.size()) - 1);
    return entries[static_cast<std::size_t>(i)];
}

void VerticalList::ChildAdded(Object *child) {
    if (child->Class() == ObjectClass::ScrollBar || (!compareFunction && !(flags & OF_SORTED)))
        return;
    const CompareFunction cmp = compareFunction ? compareFunction : CompareTexts;
    auto &kids = children_;
    std::unique_ptr<Object> added = std::move(kids.back());
    kids.pop_back();
    auto at = kids.begin();
    while (at != kids.end() &&
           ((*at)->Class() == ObjectClass::ScrollBar || cmp(at->get(), added.get()) <= 0))
        ++at;
    kids.insert(at, std::move(added));
}

void VerticalList::ClearSelection() {
    for (Object *e : Entries())
        e->SetSelected(false);
}

void VerticalList::SetCurrentEntry(Object *entry, Event *cause) {
    const auto entries = Entries();
    const auto it = std::find(entries.begin(), entries.end(), entry);
    if (it == entries.end())
        return;
    Object *old = CurrentEntry();
    current_ = static_cast<int>(it - entries.begin());
    const int height = place.height > 0 ? place.height : 1;
    if (current_ < top_)
        top_ = current_;
    if (current_ >= top_ + height)
        top_ = current_ - height + 1;
    if (old == entry)
        return;
    Event none;
    Event &why = cause ? *cause : none;
    if (old)
        old->CallUser(why, KIT_NOT_CURRENT);
    entry->CallUser(why, KIT_CURRENT);
}

void VerticalList::Choose(Object *entry, Event &cause, int callCode) {
    if (!entry)
        return;
    if (flags & OF_MULTI_SELECT) {
        if (callCode == KIT_SELECT)
            entry->SetSelected(!entry->IsSelected());
    } else {
        ClearSelection();
        entry->SetSelected(true);
    }
    entry->CallUser(cause, callCode);
    if (entry->flags & OF_SEND_MESSAGE)
        PutEvent(entry->value, entry->Text().c_str());
}

int VerticalList::Press(Event &) { return KIT_UNKNOWN; }

int VerticalList::HandleEvent(Event &event) {
    const auto entries = Entries();
    const int n = static_cast<int>(entries.size());
    const int height = place.height > 0 ? place.height : 1;
    if (event.code == E_MOUSE) {
        const int row = event.position.row - ScreenRect().top;
        const int i = top_ + row;
        if (i < 0 || i >= n)
            return E_MOUSE;
        Object *entry = entries[static_cast<std::size_t>(i)];
        SetCurrentEntry(entry, &event);
        Choose(entry, event, event.rawCode == RAW_DOUBLE_CLICK ? KIT_ACTIVATE : KIT_SELECT);
        return E_MOUSE;
    }
    if (event.code != E_KEY || event.modifiers != 0 || n == 0)
        return KIT_UNKNOWN;
    int target = std::clamp(current_, 0, n - 1);
    switch (event.key) {
    case KEY_UP:
        target = std::max(0, target - 1);
        break;
    case KEY_DOWN:
        target = std::min(n - 1, target + 1);
        break;
    case KEY_PGUP:
        target = std::max(0, target - height);
        break;
    case KEY_PGDN:
        target = std::min(n - 1, target + height);
        break;
    case KEY_HOME:
        target = 0;
        break;
    case KEY_END:
        target = n - 1;
        break;
    case U' ':
        Choose(CurrentEntry(), event, KIT_SELECT);
        return E_KEY;
    case KEY_ENTER:
        Choose(CurrentEntry(), event, KIT_ACTIVATE);
        return E_KEY;
    default:
        return KIT_UNKNOWN;
    }
    SetCurrentEntry(entries[static_cast<std::size_t>(target)], &event);
    return E_KEY;
}

void VerticalList::Draw(const Painter &p) const {
    const auto entries = Entries();
    const int height = place.height > 0 ? place.height : 1;
    bool scroll = false;
    for (const auto &c : Children())
        scroll |= c->Class() == ObjectClass::ScrollBar;
    const int width = place.width - (scroll ? 1 : 0);
    const bool focused = IsCurrent();
    p.Fill(0, 0, width, height, U' ', Paint::Field);
    // Entries may have gone since the list last scrolled.
    const int top = std::clamp(top_, 0, std::max(0, static_cast<int>(entries.size()) - height));
    const int current = std::clamp(current_, 0, std::max(0, static_cast<int>(entries.size()) - 1));
    for (int r = 0; r < height; ++r) {
        const int i = top + r;
        if (i >= static_cast<int>(entries.size()))
            break;
        const Object *e = entries[static_cast<std::size_t>(i)];
        const Paint paint = (focused && i == current) ? Paint::ListCurrent
                            : e->IsSelected()          ? Paint::ListSelected
                            : !e->IsEnabled()          ? Paint::Disabled
                                                       : Paint::Field;
        p.Fill(0, r, width, 1, U' ', paint);
        p.Put(0, r, e->IsSelected() ? U'•' : U' ', paint);
        const std::u32string text = ParseLabel(e->Text()).text;
        const int indent = 1 + std::max(0, e->place.left);
        for (int k = 0; k < static_cast<int>(text.size()) && indent + k < width; ++k)
            p.Put(indent + k, r, text[static_cast<std::size_t>(k)], paint);
    }
    if (scroll) {
        p.Put(width, 0, U'▲', Paint::Frame);
        for (int r = 1; r < height - 1; ++r)
            p.Put(width, r, U'▒', Paint::Frame);
        if (height > 1)
            p.Put(width, height - 1, U'▼', Paint::Frame);
        const int n = static_cast<int>(entries.size());
        if (n > height && height > 2)
            p.Put(width, 1 + (current * (height - 3)) / std::max(1, n - 1), U'█', Paint::Frame);
    }
}

ComboBox::ComboBox() : VerticalList(ObjectClass::ComboBox) {}

void ComboBox::Draw(const Painter &p) const {
    const int width = place.width > 0 ? place.width : 20;
    const Paint paint = !IsEnabled() ? Paint::Disabled : IsCurrent() ? Paint::FieldCurrent : Paint::Field;
    p.Fill(0, 0, width, 1, U' ', paint);
    const Object *entry = CurrentEntry();
    const std::u32string text = DecodeUtf8(entry ? entry->Text() : Text());
    for (int k = 0; k < static_cast<int>(text.size()) && k < width - 2; ++k)
        p.Put(k, 0, text[static_cast<std::size_t>(k)], paint);
    p.Put(width - 1, 0, U'▼', Paint::Button);
}

void ComboBox::DrawOverlay(const Painter &p) const {
    if (!open_ || !IsCurrent())
        return;
    const auto entries = Entries();
    const int n = static_cast<int>(entries.size());
    const int rows = std::min(n, kRows);
    const int width = place.width > 0 ? place.width : 20;
    p.Shade(width, 2, 2, rows + 2);
    p.Shade(2, rows + 3, width, 1);
    p.Fill(0, 1, width, rows + 2, U' ', Paint::Menu);
    for (int c = 1; c < width - 1; ++c) {
        p.Put(c, 1, U'─', Paint::Menu);
        p.Put(c, rows + 2, U'─', Paint::Menu);
    }
    for (int r = 2; r < rows + 2; ++r) {
        p.Put(0, r, U'│', Paint::Menu);
        p.Put(width - 1, r, U'│', Paint::Menu);
    }
    p.Put(0, 1, U'┌', Paint::Menu);
    p.Put(width - 1, 1, U'┐', Paint::Menu);
    p.Put(0, rows + 2, U'└', Paint::Menu);
    p.Put(width - 1, rows + 2, U'┘', Paint::Menu);
    for (int r = 0; r < rows; ++r) {
        const int i = first_ + r;
        if (i >= n)
            break;
        const Paint paint = i == pick_ ? Paint::MenuCurrent : Paint::Menu;
        p.Fill(1, r + 2, width - 2, 1, U' ', paint);
        const std::u32string text = ParseLabel(entries[static_cast<std::size_t>(i)]->Text()).text;
        for (int k = 0; k < static_cast<int>(text.size()) && k < width - 3; ++k)
            p.Put(2 + k, r + 2, text[static_cast<std::size_t>(k)], paint);
    }
}

void ComboBox::Pick(int index, Event &cause) {
    const auto entries = Entries();
    open_ = false;
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    Object *entry = entries[static_cast<std::size_t>(index)];
    SetCurrentEntry(entry, &cause);
    Choose(entry, cause, KIT_SELECT);
}

int ComboBox::HandleOpen(Event &event) {
    const int n = static_cast<int>(Entries().size());
    const int rows = std::min(n, kRows);
    if (event.code == E_MOUSE) {
        const Rect r = ScreenRect();
        const int row = event.position.row - r.top - 2;
        const int column = event.position.column - r.left;
        const int width = place.width > 0 ? place.width : 20;
        if (column >= 0 && column < width && row >= 0 && row < rows) {
            Pick(first_ + row, event);
            return E_MOUSE;
        }
        open_ = false;
        return event.position.row == r.top && column >= 0 && column < width ? E_MOUSE : KIT_UNKNOWN;
    }
    if (event.code != E_KEY)
        return KIT_UNKNOWN;
    if (event.key == KEY_TAB || event.key == KEY_BACKTAB) {
        open_ = false;
        return KIT_UNKNOWN;
    }
    if (event.modifiers == 0) {
        switch (event.key) {
        case KEY_UP: pick_ = std::max(0, pick_ - 1); break;
        case KEY_DOWN: pick_ = std::min(n - 1, pick_ + 1); break;
        case KEY_PGUP: pick_ = std::max(0, pick_ - rows); break;
        case KEY_PGDN: pick_ = std::min(n - 1, pick_ + rows); break;
        case KEY_HOME: pick_ = 0; break;
        case KEY_END: pick_ = n - 1; break;
        case KEY_ENTER:
        case U' ': Pick(pick_, event); return E_KEY;
        case KEY_ESC: open_ = false; return E_KEY;
        default: break;
        }
    }
    if (pick_ < first_)
        first_ = pick_;
    if (pick_ >= first_ + rows)
        first_ = pick_ - rows + 1;
    return E_KEY;
}

int ComboBox::HandleEvent(Event &event) {
    const auto entries = Entries();
    const int n = static_cast<int>(entries.size());
    if (n == 0)
        return KIT_UNKNOWN;
    if (open_)
        return HandleOpen(event);
    const bool opens = event.code == E_MOUSE || event.IsKey(KeyF(4)) || event.IsKey(U' ') ||
                       event.IsKey(KEY_DOWN, MOD_ALT);
    if (opens) {
        open_ = true;
        pick_ = std::clamp(current_, 0, n - 1);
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
    const int target = ((std::clamp(current_, 0, n - 1) + step) % n + n) % n;
    Pick(target, event);
    return event.code;
}

} // namespace kit
