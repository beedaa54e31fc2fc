// Hexadecimal text for the tests: known answers are written as hex digits, and results are
// shown as hex when they differ.
#ifndef VELM_TESTS_SUPPORT_HEX_H
#define VELM_TESTS_SUPPORT_HEX_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shared/hex_digit.h"

namespace testhex {

using Bytes = std::vector<std::uint8_t>;

// Pairs of digits in either case; spaces are skipped. Anything else, or a digit left
// over, is a fault in the test and throws.
inline Bytes FromHex(std::string_view hex) {
    auto nibble = [](char c) {
        const int value = HexDigitValue(c);
        if (value < 0)
            throw std::invalid_argument("not a hex digit");
        return value;
    };
    Bytes out;
    int high = -1;
    for (char c : hex) {
        if (c == ' ')
            continue;
        if (high < 0) {
            high = nibble(c);
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | nibble(c)));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits");
    return out;
}

// Upper-case digits, two a byte, no spaces.
inline std::string ToHex(const std::uint8_t *p, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

inline std::string ToHex(const Bytes &bytes) {
    return ToHex(bytes.data(), bytes.size());
}

} // namespace testhex

#endif
