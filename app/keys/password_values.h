// The values derived from a password or a pass phrase with DES under the fixed one-way
// keys: the unlock key and check value of a password, and the key value of a pass phrase.
// Texts are Windows-1252 bytes, at most 16 of them count; passwords come upper-cased.
#ifndef VELM_APP_KEYS_PASSWORD_VALUES_H
#define VELM_APP_KEYS_PASSWORD_VALUES_H

#include <cstdint>
#include <string_view>

// The password block: 16 spaces, overwritten from the start by the text and its
// terminating zero (a text of 16 bytes leaves no zero).
void MakePasswordBlock(std::string_view password, std::uint8_t *block16);

// The pass-phrase block: 16 zero bytes, overwritten from the start by the phrase.
void MakePhraseBlock(std::string_view phrase, std::uint8_t *block16);

// E(k1, A XOR 00 01 .. 07) XOR B, encrypted again under one-way key 1: a CBC chain over
// the two halves A, B of the 16-byte block.
void CompressBlock(const std::uint8_t *block16, std::uint8_t *out8);

// unlockKey = OneWayValue(CompressBlock(password block)); checkValue = OneWayValue(unlockKey).
void DerivePasswordValues(std::string_view password, std::uint8_t *unlockKey8,
                          std::uint8_t *checkValue8);

// Replaces the first 8 bytes of the pass-phrase block by the key value
// OneWayValue(OneWayValue(CompressBlock(block))); parity bits are left as they come.
void PhraseToKey(std::uint8_t *block16);

#endif
