// DES on blocks held as two 32-bit halves: the initial and final permutations by
// swap-and-mask steps, and the 16 rounds, unrolled, over one to four blocks at a time.
// Inside the rounds both halves are rotated right by one bit, which makes E free.
#ifndef VELM_SOFTCIPHER_DES_BLOCK_H
#define VELM_SOFTCIPHER_DES_BLOCK_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "softcipher/des_tables.h"

namespace sorv {

// Two words per round, in the order the rounds consume them: the subkey groups of
// S-boxes 1, 3, 5, 7 and of S-boxes 2, 4, 6, 8, one group per byte in bits 7 to 2.
struct RoundKeys {
    std::uint32_t word[32];
};

inline std::uint32_t LoadBigEndian(const std::uint8_t *p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

inline void StoreBigEndian(std::uint8_t *p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Exchanges the bits of a selected by m << n with the bits of b selected by m.
constexpr void SwapBits(std::uint32_t &a, std::uint32_t &b, int n, std::uint32_t m) {
    const std::uint32_t t = ((a >> n) ^ b) & m;
    b ^= t;
    a ^= t << n;
}

// IP on the block l||r (l = first four bytes, big-endian).
constexpr void PermuteInitial(std::uint32_t &l, std::uint32_t &r) {
    SwapBits(l, r, 4, 0x0F0F0F0F);
    SwapBits(l, r, 16, 0x0000FFFF);
    SwapBits(r, l, 2, 0x33333333);
    SwapBits(r, l, 8, 0x00FF00FF);
    SwapBits(l, r, 1, 0x55555555);
}

// The inverse of IP: the same exchanges in reverse order.
constexpr void PermuteFinal(std::uint32_t &l, std::uint32_t &r) {
    SwapBits(l, r, 1, 0x55555555);
    SwapBits(r, l, 8, 0x00FF00FF);
    SwapBits(r, l, 2, 0x33333333);
    SwapBits(l, r, 16, 0x0000FFFF);
    SwapBits(l, r, 4, 0x0F0F0F0F);
}

// IP followed by the rotation the rounds work in, and back.
constexpr void EnterRounds(std::uint32_t &l, std::uint32_t &r) {
    PermuteInitial(l, r);
    l = std::rotr(l, 1);
    r = std::rotr(r, 1);
}

constexpr void LeaveRounds(std::uint32_t &l, std::uint32_t &r) {
    l = std::rotl(l, 1);
    r = std::rotl(r, 1);
    PermuteFinal(l, r);
}

// The combined table entry at a byte offset (group value times 4) into table `box`.
inline std::uint32_t SpAt(int box, std::uint32_t offset) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const unsigned char *>(kSpRotated[box].data()) + offset,
                sizeof v);
    return v;
}

// One round: l ^= f(r, k), with r and l rotated right by one. That rotation puts the
// expanded groups of S-boxes 1, 3, 5, 7 in bits 7..2 of r's bytes, and rotating by a
// further four places left puts those of S-boxes 2, 4, 6, 8 there.
inline void Round(std::uint32_t &l, std::uint32_t r, const std::uint32_t *k) {
    constexpr std::uint32_t kGroups = 0xFCFCFCFC;
    const std::uint32_t a = (r ^ k[0]) & kGroups;
    const std::uint32_t b = (std::rotl(r, 4) ^ k[1]) & kGroups;
    const std::uint32_t odd = (SpAt(0, a >> 24) ^ SpAt(2, a >> 16 & 0xFF)) ^
                              (SpAt(4, a >> 8 & 0xFF) ^ SpAt(6, a & 0xFF));
    const std::uint32_t even = (SpAt(1, b >> 24) ^ SpAt(3, b >> 16 & 0xFF)) ^
                               (SpAt(5, b >> 8 & 0xFF) ^ SpAt(7, b & 0xFF));
    l ^= odd ^ even;
}

// The 16 rounds over n independent blocks (halves l[i], r[i] in the rotated domain),
// interleaved so their table loads overlap. Leaves l = L16, r = R16: the block that
// enters the final permutation is r||l.
template <int N>
inline void SixteenRounds(std::uint32_t (&l)[N], std::uint32_t (&r)[N], const RoundKeys &keys) {
    const std::uint32_t *k = keys.word;
#pragma GCC unroll 8
    for (int i = 0; i < 32; i += 4) {
#pragma GCC unroll 4
        for (int j = 0; j < N; ++j) Round(l[j], r[j], k + i);
#pragma GCC unroll 4
        for (int j = 0; j < N; ++j) Round(r[j], l[j], k + i + 2);
    }
}

namespace detail {

constexpr std::uint64_t ReferenceIP(std::uint64_t x) {
    std::uint64_t out = 0;
    for (int i = 0; i < 64; ++i) out |= (x >> (64 - fips46::IP[i]) & 1) << (63 - i);
    return out;
}

// IP and its inverse are linear, so single bits prove them.
constexpr bool SwapStepsMatchIP() {
    for (int bit = 0; bit < 64; ++bit) {
        const std::uint64_t x = std::uint64_t{1} << bit;
        std::uint32_t l = static_cast<std::uint32_t>(x >> 32), r = static_cast<std::uint32_t>(x);
        PermuteInitial(l, r);
        if ((std::uint64_t{l} << 32 | r) != ReferenceIP(x)) return false;
        PermuteFinal(l, r);
        if ((std::uint64_t{l} << 32 | r) != x) return false;
    }
    return true;
}
static_assert(SwapStepsMatchIP());

// For each bit of R: the groups that hold it in the two round words are exactly the
// positions where E names it.
constexpr bool RotationsRealiseE() {
    for (int k = 1; k <= 32; ++k) {
        const std::uint32_t rotated = std::rotr(std::uint32_t{1} << (32 - k), 1);
        const std::uint32_t words[2] = {rotated, std::rotl(rotated, 4)};
        for (int box = 0; box < 8; ++box)
            for (int i = 0; i < 6; ++i) {
                const int byte = 3 - box / 2;
                const bool held = words[box % 2] >> (8 * byte + 7 - i) & 1;
                if (held != (fips46::E[6 * box + i] == k)) return false;
            }
    }
    return true;
}
static_assert(RotationsRealiseE());

}  // namespace detail

}  // namespace sorv

#endif
