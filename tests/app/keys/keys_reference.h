// An independent reference for the key file tests: DES by nettle, and the password and
// pass-phrase values worked out from their definition with it, over byte strings.
#ifndef VELM_TESTS_APP_KEYS_KEYS_REFERENCE_H
#define VELM_TESTS_APP_KEYS_KEYS_REFERENCE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/hex.h"

namespace keystest {

using testhex::Bytes;
using testhex::FromHex;
using testhex::ToHex;
Bytes BytesOf(const std::uint8_t *p, std::size_t n);
Bytes BytesOf(std::string_view text);

// DES in ECB mode over whole blocks.
Bytes DesEcb(const Bytes &key, const Bytes &data, bool decrypt);

// E(one-way key 1, x) XOR E(one-way key 2, x).
Bytes OneWay(const Bytes &x);
// CBC over the two halves under one-way key 1, initial value 00 01 .. 07.
Bytes Compress(const Bytes &block16);
// Unlock key and check value of a password block; key value of a pass-phrase block.
Bytes UnlockKeyOf(const Bytes &passwordBlock);
Bytes CheckValueOf(const Bytes &passwordBlock);
Bytes PhraseKeyOf(const Bytes &phraseBlock);

// The 16 records of a key file image, decrypted under the master key.
Bytes DecryptRecords(const Bytes &image, const Bytes &masterKey);

} // namespace keystest

#endif
