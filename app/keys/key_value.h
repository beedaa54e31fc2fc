// Key values as the user sees them: 14 hexadecimal digits stand for the 56 key bits of a
// DES key, spread over 8 bytes with odd parity added. Also the generator of new digits.
#ifndef VELM_APP_KEYS_KEY_VALUE_H
#define VELM_APP_KEYS_KEY_VALUE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Configuration;

// Pairs of upper-case hexadecimal digits from the left into out8, at most 8 bytes; a last
// single digit is ignored and missing bytes stay zero. Any other character before the
// text ends (at its size or a zero byte) gives 8 zero bytes: all zero means "no value".
void ParseHexValue(std::string_view upperText, std::uint8_t *out8);

// 56 key bits (7 bytes, most significant first) into bits 7 to 1 of 8 bytes, each byte
// then given odd parity in bit 0.
void ExpandKeyValue(const std::uint8_t *bits7, std::uint8_t *key8);

// The reverse: bits 7 to 1 of the 8 key bytes, parity ignored, into 7 bytes.
void CompressKeyValue(const std::uint8_t *key8, std::uint8_t *bits7);

// 2 * count upper-case hexadecimal digits, high digit of each byte first.
std::string FormatHexValue(const std::uint8_t *bytes, std::size_t count);

// 16 new digits: 16 random bytes, each half encrypted under the check value, each byte
// modulo 16. The first 14 make the key.
std::string GenerateKeyDigits(const Configuration &config);

#endif
