// The fixed tables of the cipher, derived at compile time from the FIPS 46 definitions:
// the key-bit selection table (PC-1, shifts and PC-2 folded into one lookup), the bit
// masks it refers to, and the eight combined S-box and P tables.
#ifndef VELM_SOFTCIPHER_DES_TABLES_H
#define VELM_SOFTCIPHER_DES_TABLES_H

#include <array>
#include <bit>
#include <cstdint>

#include "softcipher/fips46.h"

namespace sorv {

namespace detail {

template <std::size_t N> constexpr bool IsPermutationOf1ToN(const std::array<std::uint8_t, N> &t) {
    std::array<bool, N + 1> seen{};
    for (std::uint8_t v : t) {
        if (v < 1 || v > N || seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

constexpr bool SBoxRowsArePermutations() {
    for (const auto &box : fips46::S)
        for (const auto &row : box) {
            unsigned seen = 0;
            for (std::uint8_t v : row)
                seen |= 1u << v;
            if (seen != 0xFFFFu)
                return false;
        }
    return true;
}

// Key bits are numbered 1 to 64 from the most significant bit of byte 0; PC-1 names
// 56 distinct ones and never a parity bit (the last bit of a byte).
constexpr bool Pc1SkipsParityBits() {
    std::array<bool, 65> seen{};
    for (std::uint8_t v : fips46::PC1) {
        if (v < 1 || v > 64 || v % 8 == 0 || seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

constexpr bool Pc2IsAChoiceOfCD() {
    std::array<bool, 57> seen{};
    for (std::uint8_t v : fips46::PC2) {
        if (v < 1 || v > 56 || seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

constexpr int TotalShift() {
    int s = 0;
    for (std::uint8_t v : fips46::Shifts)
        s += v;
    return s;
}

static_assert(IsPermutationOf1ToN(fips46::IP) && IsPermutationOf1ToN(fips46::P));
static_assert(SBoxRowsArePermutations());
static_assert(Pc1SkipsParityBits() && Pc2IsAChoiceOfCD());
static_assert(TotalShift() == 28, "C and D turn once around over the 16 rounds");

// Entry for subkey bit i of round r: the key byte (high nibble) and the bit within it,
// 1 to 8 from the least significant (low nibble), that PC-2 picks from C||D after the
// round's cumulative shift, traced back through PC-1.
constexpr std::array<std::uint8_t, 768> MakeKeySelection() {
    std::array<std::uint8_t, 768> table{};
    int shift = 0;
    for (int round = 0; round < 16; ++round) {
        shift += fips46::Shifts[round];
        for (int i = 0; i < 48; ++i) {
            const int cd = fips46::PC2[i] - 1; // 0..55 in C||D after shifting
            const int half = cd / 28;
            const int before = half * 28 + (cd % 28 + shift) % 28;
            const int keyBit = fips46::PC1[before] - 1; // 0 = most significant of byte 0
            table[48 * round + i] = static_cast<std::uint8_t>((keyBit / 8) << 4 | (8 - keyBit % 8));
        }
    }
    return table;
}

// Entry x of table j: S-box j's output for input x at output bits 4j+1 to 4j+4,
// carried through P; bit 1 is the most significant bit of the word.
constexpr std::array<std::array<std::uint32_t, 64>, 8> MakeSpBoxes() {
    std::array<std::array<std::uint32_t, 64>, 8> table{};
    for (int j = 0; j < 8; ++j)
        for (int x = 0; x < 64; ++x) {
            const int row = (x >> 4 & 2) | (x & 1);
            const int column = x >> 1 & 15;
            const std::uint32_t s = std::uint32_t{fips46::S[j][row][column]} << (28 - 4 * j);
            std::uint32_t out = 0;
            for (int i = 0; i < 32; ++i)
                out |= (s >> (32 - fips46::P[i]) & 1u) << (31 - i);
            table[j][x] = out;
        }
    return table;
}

} // namespace detail

// Key-bit selection table: 48 entries per round in round order, within a round in the
// order the S-boxes consume them.
inline constexpr std::array<std::uint8_t, 768> kKeySelection = detail::MakeKeySelection();

// Byte mask of bit number n (1 to 8) of a selection entry.
inline constexpr std::array<std::uint8_t, 9> kBitMask = [] {
    std::array<std::uint8_t, 9> table{};
    for (int n = 1; n <= 8; ++n)
        table[n] = static_cast<std::uint8_t>(1u << (n - 1));
    return table;
}();

// Combined S-box and P tables.
inline constexpr std::array<std::array<std::uint32_t, 64>, 8> kSpBox = detail::MakeSpBoxes();

// The working form of the same tables. The cipher holds each half of the block in a
// 64-bit "double form": the half rotated right by one bit in the low word and rotated
// four bits further left in the high word, each byte then masked to bits 7..2. Every
// byte holds the six expanded input bits of one S-box (1, 3, 5, 7 in the low word,
// 2, 4, 6, 8 in the high word), and every bit of the half is still held somewhere.
// Each entry is its table word in that double form (see des_block.h).
inline constexpr std::uint64_t kGroupBits = 0xFCFCFCFCFCFCFCFC;

// Aligned to cache lines: each table fills exactly eight.
alignas(64) inline constexpr std::array<std::array<std::uint64_t, 64>, 8> kSpWide = [] {
    std::array<std::array<std::uint64_t, 64>, 8> table{};
    for (int j = 0; j < 8; ++j)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t low = std::rotr(kSpBox[j][x], 1);
            table[j][x] = (std::uint64_t{std::rotl(low, 4)} << 32 | low) & kGroupBits;
        }
    return table;
}();

namespace detail {
constexpr bool SelectionSkipsParityBits() {
    for (std::uint8_t e : kKeySelection)
        if ((e & 15) < 2 || (e & 15) > 8 || (e >> 4) > 7)
            return false;
    return true;
}
static_assert(SelectionSkipsParityBits());
} // namespace detail

} // namespace sorv

#endif
