#include "app/keys/key_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/keys/password_values.h"
#include "shared/wipe.h"

std::string_view KeyTextOf(const char *field) {
    return {field, static_cast<std::size_t>(std::find(field, field + KEY_TEXT_SIZE, '\0') - field)};
}

void SetKeyText(char *field, std::string_view text) {
    std::memset(field, 0, KEY_TEXT_SIZE);
    std::memcpy(field, text.data(), std::min(text.size(), KEY_TEXT_SIZE));
}

bool IsKeyTextByte(unsigned char b) {
    // C0 controls, DEL, and the five bytes Windows-1252 leaves unassigned.
    return b >= 0x20 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}

namespace {

// A field of text followed only by zero bytes; `allowEmpty` says whether it may be empty.
bool IsTextField(const std::uint8_t *field, bool allowEmpty) {
    std::size_t n = 0;
    while (n < KEY_TEXT_SIZE && field[n] != 0) {
        if (!IsKeyTextByte(field[n]))
            return false;
        ++n;
    }
    if (n == 0 && !allowEmpty)
        return false;
    return std::all_of(field + n, field + KEY_TEXT_SIZE, [](std::uint8_t b) { return b == 0; });
}

bool IsZero(const std::uint8_t *p, std::size_t n) {
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

// A phrase key's value is the one its phrase makes. Without this check a record of noise
// (a key file read under a wrong master key) passes for a phrase key about once in two
// thousand files.
bool ValueFitsPhrase(const std::uint8_t *phrase, const std::uint8_t *value) {
    SecretBytes<16> block;
    MakePhraseBlock(KeyTextOf(reinterpret_cast<const char *>(phrase)), block.data());
    PhraseToKey(block.data());
    return std::memcmp(block.data(), value, 8) == 0;
}

} // namespace

KeyRecordState ClassifyKeyRecord(const std::uint8_t *record) {
    if (IsZero(record, sizeof(KEYENTRY)))
        return KeyRecordState::Empty;
    const std::uint8_t kind = record[offsetof(KEYENTRY, kind)];
    const std::uint8_t *name = record + offsetof(KEYENTRY, name);
    const std::uint8_t *phrase = record + offsetof(KEYENTRY, phrase);
    const std::uint8_t *value = record + offsetof(KEYENTRY, value);
    if (!IsTextField(name, false))
        return KeyRecordState::Damaged;
    if (kind == KEY_KIND_PHRASE) {
        if (!IsTextField(phrase, false) || !ValueFitsPhrase(phrase, value))
            return KeyRecordState::Damaged;
    } else if (kind == KEY_KIND_VALUE) {
        if (!IsZero(phrase, KEY_TEXT_SIZE))
            return KeyRecordState::Damaged;
        for (int i = 0; i < 8; ++i)
            if (std::popcount(value[i]) % 2 == 0)
                return KeyRecordState::Damaged;
    } else {
        return KeyRecordState::Damaged;
    }
    return KeyRecordState::Key;
}
