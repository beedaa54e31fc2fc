// One-line text fields, formatted text fields and multi-line text.
#include "platform/kit/controls.h"

#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"
#include "platform/text/codepage.h"
#include "shared/wipe.h"

namespace kit {

namespace {

// Shift may be held, but Alt and Ctrl combinations are not text. Control codes, including 0x80 to
// 0x9F, and key codes from KEY_SPECIAL up are refused too.
bool Printable(const Event &e) {
    return e.code == E_KEY && (e.modifiers & (MOD_ALT | MOD_CTRL)) == 0 && e.key >= U' ' &&
           e.key != 0x7F && !(e.key >= 0x80 && e.key < 0xA0) && e.key < KEY_SPECIAL;
}

} // namespace

TextField::TextField(int maxLength_) : TextField(ObjectClass::TextField, maxLength_) {}

// A character takes at most four bytes in UTF-8, hence the size of text_. FormattedText passes 0
// and counts its length later, so its buffers get their room in Store.
TextField::TextField(ObjectClass cls, int maxLength_) : Object(cls), maxLength(maxLength_) {
    if (maxLength < 0)
        maxLength = 0;
    chars_.reserve(static_cast<std::size_t>(maxLength) + 1);
    text_.reserve(4 * static_cast<std::size_t>(maxLength) + 4);
}

// Any field may have held a password, so both forms of the text are wiped whatever the flags say.
TextField::~TextField() {
    WipeString(chars_);
    WipeString(text_);
}

// Replaces the text in both forms, cut to maxLength, and wipes the argument and the encoded copy
// on the way. The appends rely on WipeString leaving a buffer empty. chars_ and text_ must change
// together, so edits go through here.
void TextField::Store(std::u32string &&chars) {
    const std::size_t max = static_cast<std::size_t>(maxLength);
    if (chars.size() > max)
        chars.resize(max);
    // The buffers keep room for the longest text, so editing never moves them and
    // leaves no stray copy behind.
    WipeString(chars_);
    chars_.reserve(max + 1);
    chars_.append(chars);
    WipeString(chars);
    std::string encoded = EncodeUtf8(chars_);
    WipeString(text_);
    text_.reserve(4 * max + 4);
    text_.append(encoded);
    WipeString(encoded);
    if (cursor_ > chars_.size())
        cursor_ = chars_.size();
}

// Erases first and then inserts at the same place: "abc" with at 1, erase 1 and insert 'x' becomes
// "axc". An `insert` of 0 adds nothing. `at` must not lie beyond the end of the text.
void TextField::Edit(std::size_t at, std::size_t erase, char32_t insert, std::size_t cursor) {
    // The working copy has room for every edit, so it is never moved either.
    std::u32string copy;
    copy.reserve(static_cast<std::size_t>(maxLength) + 2);
    copy.assign(chars_);
    copy.erase(at, erase);
    if (insert)
        copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(at), insert);
    Store(std::move(copy));
    // Set after Store, so that the limit is the length of the text as it was kept.
    cursor_ = std::min(cursor, chars_.size());
}

void TextField::SetText(std::string_view text) {
    Store(DecodeUtf8(text));
    cursor_ = chars_.size();
    scroll_ = 0;
}

void TextField::Draw(const Painter &p) const {
    // A field without a width of its own is as wide as its longest text.
    const int w = place.width > 0 ? place.width : maxLength;
    const bool inStatus = Parent() && Parent()->Class() == ObjectClass::StatusBar;
    const Paint paint = inStatus       ? Paint::Status
                        : !IsEnabled() ? Paint::Disabled
                        : IsCurrent()  ? Paint::FieldCurrent
                                       : Paint::Field;
    // Room left in an editable field shows as '_', so that the field shows without colour.
    const bool editable = !inStatus && !(flags & OF_VIEW_ONLY);
    p.Fill(0, 0, w, 1, editable ? U'_' : U' ', paint);
    for (int i = 0; i < w; ++i) {
        const std::size_t k = scroll_ + static_cast<std::size_t>(i);
        if (k >= chars_.size())
            break;
        p.Put(i, 0, (flags & OF_PASSWORD) ? U'*' : chars_[k], paint);
    }
}

bool TextField::CursorAt(Point &cell) const {
    if (flags & OF_VIEW_ONLY)
        return false;
    // With cursor_ 12 and scroll_ 5 the cursor stands in column 7. HandleEvent keeps scroll_ from
    // passing cursor_, so the difference is not negative.
    cell = {static_cast<int>(cursor_ - scroll_), 0};
    return true;
}

int TextField::HandleEvent(Event &event) {
    const std::size_t width = static_cast<std::size_t>(place.width > 0 ? place.width : maxLength);
    int result = KIT_UNKNOWN;
    if (event.code == E_MOUSE) {
        // A click left of the field counts as its first column, and one beyond the text puts the
        // cursor after the last character. With scroll_ 5, column 3 means position 8.
        const int at = event.position.column - ScreenRect().left;
        cursor_ = std::min(chars_.size(), scroll_ + static_cast<std::size_t>(at < 0 ? 0 : at));
        result = E_MOUSE;
    } else if (event.code != E_KEY) {
        return KIT_UNKNOWN;
    } else if (Printable(event)) {
        // Typing inserts, so a full field refuses the character even when the cursor is in the
        // middle. A refused character beeps but is still reported as handled.
        const bool fits = chars_.size() < static_cast<std::size_t>(maxLength);
        const bool takes = !(flags & OF_WIN1252) || Win1252FromUnicode(event.key) >= 0;
        if ((flags & OF_VIEW_ONLY) || !fits || !takes) {
            Beep();
        } else {
            Edit(cursor_, 0, event.key, cursor_ + 1);
        }
        result = E_KEY;
    } else if (event.modifiers == 0) {
        // Backspace and Delete in a view-only field match no branch and return KIT_UNKNOWN; in an
        // editable field they count as handled even with nothing to erase.
        const char32_t k = event.key;
        if ((k == KEY_BACKSPACE || k == 0x7F) && !(flags & OF_VIEW_ONLY)) {
            if (cursor_ > 0)
                Edit(cursor_ - 1, 1, 0, cursor_ - 1);
            result = E_KEY;
        } else if (k == KEY_DELETE && !(flags & OF_VIEW_ONLY)) {
            if (cursor_ < chars_.size())
                Edit(cursor_, 1, 0, cursor_);
            result = E_KEY;
        } else if (k == KEY_LEFT) {
            if (cursor_ > 0)
                --cursor_;
            result = E_KEY;
        } else if (k == KEY_RIGHT) {
            if (cursor_ < chars_.size())
                ++cursor_;
            result = E_KEY;
        } else if (k == KEY_HOME) {
            cursor_ = 0;
            result = E_KEY;
        } else if (k == KEY_END) {
            cursor_ = chars_.size();
            result = E_KEY;
        }
    }
    // Scrolls just far enough to show the cursor: with width 10, scroll_ 0 and cursor_ 12, scroll_
    // becomes 3 and the cursor stands in the last column.
    if (cursor_ < scroll_)
        scroll_ = cursor_;
    if (width > 0 && cursor_ >= scroll_ + width)
        scroll_ = cursor_ - width + 1;
    return result;
}

FormattedText::FormattedText(std::string_view edit, std::string_view literal)
    : TextField(ObjectClass::FormattedText, 0), editMask(DecodeUtf8(edit)),
      literalMask(DecodeUtf8(literal)) {
    // Each mask position other than 'L' takes one typed character, so "LEEEL" gives a maxLength of
    // 3. The base class starts at 0 because the masks are decoded after it.
    for (char32_t c : editMask)
        maxLength += c != U'L';
}

void FormattedText::Draw(const Painter &p) const {
    const Paint paint = !IsEnabled()  ? Paint::Disabled
                        : IsCurrent() ? Paint::FieldCurrent
                                      : Paint::Field;
    // k counts the typed characters used so far and passes over 'L' positions. With mask "EELEE",
    // a '.' as the middle literal and the text "123", the cells read "12.3", followed by the last
    // position's literal.
    std::size_t k = 0;
    for (std::size_t i = 0; i < editMask.size(); ++i) {
        const char32_t lit = i < literalMask.size() ? literalMask[i] : U' ';
        if (editMask[i] == U'L')
            p.Put(static_cast<int>(i), 0, lit, paint);
        else
            p.Put(static_cast<int>(i), 0, k < chars_.size() ? chars_[k++] : lit, paint);
    }
}

bool FormattedText::CursorAt(Point &cell) const {
    if (flags & OF_VIEW_ONLY)
        return false;
    // Turns the index among typed characters into a mask column: in "EELEE" cursor_ 2 is column 3.
    // Once all positions are filled the cursor rests on the last mask cell.
    std::size_t k = 0;
    for (std::size_t i = 0; i < editMask.size(); ++i) {
        if (editMask[i] == U'L')
            continue;
        if (k == cursor_) {
            cell = {static_cast<int>(i), 0};
            return true;
        }
        ++k;
    }
    cell = {static_cast<int>(editMask.size() > 0 ? editMask.size() - 1 : 0), 0};
    return true;
}

int FormattedText::HandleEvent(Event &event) {
    if (event.code != E_KEY)
        return TextField::HandleEvent(event);
    const std::size_t max = static_cast<std::size_t>(maxLength);
    if (Printable(event)) {
        if ((flags & OF_VIEW_ONLY) || cursor_ >= max) {
            Beep();
            return E_KEY;
        }
        // Overwrites the character under the cursor and inserts only at the end, so later
        // characters keep their mask positions.
        Edit(cursor_, cursor_ < chars_.size() ? 1 : 0, event.key, std::min(cursor_ + 1, max));
        return E_KEY;
    }
    // Backspace only steps back. Erasing here would shift the following characters into other
    // positions, which is also why Delete is claimed below without effect.
    if (event.modifiers == 0 && event.key == KEY_BACKSPACE) {
        if (cursor_ > 0)
            --cursor_;
        return E_KEY;
    }
    if (event.modifiers == 0 && event.key == KEY_DELETE)
        return E_KEY;
    return TextField::HandleEvent(event);
}

// Lines are not wrapped. Those before top_ are counted but take no row, so drawing starts with
// line top_ in row 0.
void MultiLineText::Draw(const Painter &p) const {
    int row = 0;
    int line = 0;
    std::string_view rest = Text();
    const int height = place.height > 0 ? place.height : 1;
    while (row < height) {
        const std::size_t nl = rest.find('\n');
        std::string_view text = rest.substr(0, nl);
        // Takes off the carriage return of a CR LF line end.
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (line >= top_)
            p.Text(0, row++, DecodeUtf8(text), Paint::Client);
        ++line;
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
}

int MultiLineText::HandleEvent(Event &event) {
    if (event.code != E_KEY || event.modifiers != 0)
        return KIT_UNKNOWN;
    // Counts as Draw does: a final newline is followed by one more, empty line.
    int lines = 1;
    for (char c : Text())
        lines += c == '\n';
    const int height = place.height > 0 ? place.height : 1;
    // The highest top_ that still fills the field: 20 lines at height 6 give 14. A text that fits
    // gives 0 and does not scroll.
    const int last = lines > height ? lines - height : 0;
    if (event.key == KEY_DOWN || event.key == KEY_PGDN)
        top_ = std::min(last, top_ + (event.key == KEY_DOWN ? 1 : height));
    else if (event.key == KEY_UP || event.key == KEY_PGUP)
        top_ = std::max(0, top_ - (event.key == KEY_UP ? 1 : height));
    else if (event.key == KEY_HOME)
        top_ = 0;
    else if (event.key == KEY_END)
        top_ = last;
    else
        return KIT_UNKNOWN;
    return E_KEY;
}

} // namespace kit
