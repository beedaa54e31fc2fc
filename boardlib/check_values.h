// The fixed values the driver checks a board with: its marker, the test-area pattern, the
// board-memory pattern and the self-test request (the DES sample key, initial value and
// text of FIPS 81, so the self-test encrypts a known message).
#ifndef VELM_BOARDLIB_CHECK_VALUES_H
#define VELM_BOARDLIB_CHECK_VALUES_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/board/board_map.h"

namespace quadwin {

// "QUAD" in the byte order CMARK takes it: low word first, low byte first.
inline constexpr std::uint32_t kMarker = 'Q' | 'U' << 8 | 'A' << 16 | std::uint32_t{'D'} << 24;
static_assert(kMarker != 0);

// Counts up through every byte value, then down: each data line takes both values, and an
// area that holds only 256 bytes (or mirrors them) fails in the second half.
constexpr std::array<std::uint8_t, board::kTestAreaSize> MakeTestPattern() {
    std::array<std::uint8_t, board::kTestAreaSize> p{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i] = static_cast<std::uint8_t>(i < 256 ? i : 511 - i);
    }
    return p;
}
inline constexpr std::array<std::uint8_t, board::kTestAreaSize> kTestPattern = MakeTestPattern();

// 40 words of board memory, filled with the descending bytes 0x80, 0x7F, ..., 0x01.
inline constexpr std::size_t kMemoryTestWords = 40;
constexpr std::array<std::uint8_t, 2 * kMemoryTestWords> MakeMemoryPattern() {
    std::array<std::uint8_t, 2 * kMemoryTestWords> p{};
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<std::uint8_t>(0x80 - i);
    return p;
}
inline constexpr std::array<std::uint8_t, 2 *kMemoryTestWords> kMemoryPattern = MakeMemoryPattern();

inline constexpr std::uint8_t kSelfTestKey[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
inline constexpr std::uint8_t kSelfTestIv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
inline constexpr char kSelfTestText[] = "Now is the time for all good men";
inline constexpr std::size_t kSelfTestBytes = sizeof kSelfTestText - 1;
static_assert(kSelfTestBytes == 32);

} // namespace quadwin

#endif
