// Reading and checking the fields of a key record: the 16-byte text fields as text, and
// whether a decrypted record is a key, empty, or damaged (neither).
#ifndef VELM_APP_KEYS_KEY_RECORD_H
#define VELM_APP_KEYS_KEY_RECORD_H

#include <cstdint>
#include <string_view>

#include "app/keys/keyentry.h"

// The text of a 16-byte field: up to its first zero byte, all 16 bytes when it has none.
std::string_view KeyTextOf(const char *field);

// Fills a 16-byte field with text (at most 16 bytes are taken) and zero padding.
void SetKeyText(char *field, std::string_view text);

// True for a Windows-1252 byte that stands for a printable character.
bool IsKeyTextByte(unsigned char b);

enum class KeyRecordState {
    Empty,   // all 41 bytes zero
    Key,     // kind 0 or 1, a name of text, zero padding, a phrase that fits the kind,
             // for kind 0 a value with odd parity in every byte, for kind 1 the value
             // its phrase makes
    Damaged, // anything else
};
KeyRecordState ClassifyKeyRecord(const std::uint8_t *record);

#endif
