#include "app/keys/key_value_field.h"

#include "app/keys/keyentry.h"
#include "app/keys/new_key.h"
#include "platform/kit/environment.h"

namespace {

// Hexadecimal values are 14 digits: the 56 key bits.
constexpr int HEX_DIGITS = 14;

// A character typed into the field; control keys (backspace, Tab, Enter, Esc) and the
// special keys are not characters and go on unfiltered.
bool IsTypedCharacter(const kit::Event &e) {
    return e.code == kit::E_KEY && (e.modifiers & (kit::MOD_ALT | kit::MOD_CTRL)) == 0 &&
           e.key >= U' ' && e.key != 0x7F && e.key < kit::KEY_SPECIAL;
}

// Codes of 128 and more (umlauts among them) are never digits.
bool IsHexDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
}

} // namespace

KeyValueField::KeyValueField(bool hexOnly_, kit::Rect place_, std::string_view text, int maxLength_,
                             unsigned flags_)
    : kit::TextField(maxLength_), hexOnly(hexOnly_) {
    place = place_;
    flags = flags_;
    SetText(text);
}

std::unique_ptr<KeyValueField> KeyValueField::ForEntryMode(int entryMode, kit::Rect place) {
    switch (entryMode) {
    case KEY_ENTRY_HEX:
        return std::make_unique<KeyValueField>(true, place, "", HEX_DIGITS, 0u);
    case KEY_ENTRY_GENERATED:
        return std::make_unique<KeyValueField>(true, place, "", HEX_DIGITS, kit::OF_VIEW_ONLY);
    default: // a pass phrase goes into the key table as Windows-1252
        return std::make_unique<KeyValueField>(false, place, "", static_cast<int>(KEY_TEXT_SIZE),
                                               kit::OF_WIN1252);
    }
}

int KeyValueField::HandleEvent(kit::Event &event) {
    if (hexOnly && IsTypedCharacter(event) && !IsHexDigit(event.key)) {
        kit::Beep();
        return kit::E_KEY;
    }
    return kit::TextField::HandleEvent(event);
}
