// DES on blocks held as two halves: the initial and final permutations by swap-and-mask
// steps, and the 16 rounds, unrolled, over one to four blocks at a time. Inside the
// rounds each half is kept in the double form of kSpWide, which makes E free.
#ifndef VELM_SOFTCIPHER_DES_BLOCK_H
#define VELM_SOFTCIPHER_DES_BLOCK_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "softcipher/des_tables.h"

namespace sorv {

// One word per round, in the order the rounds consume them: the subkey groups of
// S-boxes 1, 3, 5, 7 in the low four bytes, those of S-boxes 2, 4, 6, 8 in the high
// four, one group per byte in bits 7 to 2 (bits 1 and 0 zero).
struct RoundKeys {
    std::uint64_t word[16];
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

// One exchange of IP's swap-and-mask network: the bits of one half selected by
// mask << shift trade places with the bits of the other half selected by mask; the
// left half (l, the first four bytes) or the right one holds the shifted bits.
struct SwapStep {
    bool leftShifted;
    int shift;
    std::uint32_t mask;
};

// IP is these steps in order; its inverse is the same steps in reverse order.
inline constexpr SwapStep kIpSteps[5] = {{true, 4, 0x0F0F0F0F},
                                         {true, 16, 0x0000FFFF},
                                         {false, 2, 0x33333333},
                                         {false, 8, 0x00FF00FF},
                                         {true, 1, 0x55555555}};

constexpr void Swap(std::uint32_t &l, std::uint32_t &r, const SwapStep &step) {
    std::uint32_t &shifted = step.leftShifted ? l : r, &other = step.leftShifted ? r : l;
    const std::uint32_t t = ((shifted >> step.shift) ^ other) & step.mask;
    other ^= t;
    shifted ^= t << step.shift;
}

// IP on the block l||r (l = first four bytes, big-endian).
constexpr void PermuteInitial(std::uint32_t &l, std::uint32_t &r) {
    for (const SwapStep &step : kIpSteps)
        Swap(l, r, step);
}

constexpr void PermuteFinal(std::uint32_t &l, std::uint32_t &r) {
    for (int i = 4; i >= 0; --i)
        Swap(l, r, kIpSteps[i]);
}

// A half in the double form of kSpWide, and back: the bits masked out of the low
// word are those that the high word holds in its groups.
constexpr std::uint64_t Widen(std::uint32_t half) {
    const std::uint32_t low = std::rotr(half, 1);
    return (std::uint64_t{std::rotl(low, 4)} << 32 | low) & kGroupBits;
}

constexpr std::uint32_t Narrow(std::uint64_t wide) {
    constexpr std::uint32_t kLowOnly = static_cast<std::uint32_t>(~kGroupBits);
    const std::uint32_t low = static_cast<std::uint32_t>(wide);
    const std::uint32_t high = std::rotr(static_cast<std::uint32_t>(wide >> 32), 4);
    return std::rotl(low | (high & kLowOnly), 1);
}

// The combined tables as bytes: entry x of table j lies at offset 512 j + 8 x.
// The address is passed through an empty asm statement so that the compiler keeps
// one base register for all eight tables instead of one per table.
inline const unsigned char *SpBase() {
    const unsigned char *base = reinterpret_cast<const unsigned char *>(kSpWide.data());
    asm("" : "+r"(base));
    return base;
}

// The entry of table `box` for a byte of the double form (a group times 4).
inline std::uint64_t SpAt(const unsigned char *base, int box, std::uint32_t group4) {
    std::uint64_t v;
    std::memcpy(&v, base + 512 * box + 2 * std::size_t{group4}, sizeof v);
    return v;
}

// Keeps a partial result as computed: the compiler would otherwise fold the balanced
// XOR of the eight table outputs into one long chain.
inline std::uint64_t Pin(std::uint64_t x) {
    asm("" : "+r"(x));
    return x;
}

// One round: l ^= f(r, k). E is the double form itself, so r ^ k holds the eight
// table offsets, one per byte. The four that take one instruction to extract are
// loaded and combined with l first; the other four join at the end.
inline void Round(const unsigned char *sp, std::uint64_t &l, std::uint64_t r, std::uint64_t k) {
    const std::uint64_t a = r ^ k;
    const std::uint32_t odd = static_cast<std::uint32_t>(a);
    const std::uint32_t even = static_cast<std::uint32_t>(a >> 32);
    const std::uint64_t early = Pin(SpAt(sp, 6, odd & 0xFF) ^ SpAt(sp, 4, odd >> 8 & 0xFF)) ^
                                Pin(SpAt(sp, 0, odd >> 24) ^ SpAt(sp, 1, even >> 24));
    const std::uint64_t late = Pin(SpAt(sp, 2, odd >> 16 & 0xFF) ^ SpAt(sp, 7, even & 0xFF)) ^
                               Pin(SpAt(sp, 5, even >> 8 & 0xFF) ^ SpAt(sp, 3, even >> 16 & 0xFF));
    l = Pin(l ^ Pin(early)) ^ Pin(late);
}

// The 16 rounds over n independent blocks (halves l[i], r[i] in the double form),
// interleaved so their table loads overlap. Leaves l = L16, r = R16: the block that
// enters the final permutation is r||l. One block's rounds are unrolled completely;
// with several blocks, two round pairs per loop step keep the code in the CPU's
// decoded-instruction cache, which measures faster than unrolling all of them.
template <int N>
inline void SixteenRounds(std::uint64_t (&l)[N], std::uint64_t (&r)[N], const RoundKeys &keys) {
    const unsigned char *sp = SpBase();
    const std::uint64_t *k = keys.word;
    if constexpr (N == 1) {
#pragma GCC unroll 8
        for (int i = 0; i < 16; i += 2) {
            Round(sp, l[0], r[0], k[i]);
            Round(sp, r[0], l[0], k[i + 1]);
        }
    } else {
#pragma GCC unroll 2
        for (int i = 0; i < 16; i += 2) {
#pragma GCC unroll 4
            for (int j = 0; j < N; ++j)
                Round(sp, l[j], r[j], k[i]);
#pragma GCC unroll 4
            for (int j = 0; j < N; ++j)
                Round(sp, r[j], l[j], k[i + 1]);
        }
    }
}

namespace detail {

constexpr std::uint64_t ReferenceIP(std::uint64_t x) {
    std::uint64_t out = 0;
    for (int i = 0; i < 64; ++i)
        out |= (x >> (64 - fips46::IP[i]) & 1) << (63 - i);
    return out;
}

// IP and its inverse are linear, so single bits prove them.
constexpr bool SwapStepsMatchIP() {
    for (int bit = 0; bit < 64; ++bit) {
        const std::uint64_t x = std::uint64_t{1} << bit;
        std::uint32_t l = static_cast<std::uint32_t>(x >> 32), r = static_cast<std::uint32_t>(x);
        PermuteInitial(l, r);
        if ((std::uint64_t{l} << 32 | r) != ReferenceIP(x))
            return false;
        PermuteFinal(l, r);
        if ((std::uint64_t{l} << 32 | r) != x)
            return false;
        if (Narrow(Widen(l)) != l)
            return false;
    }
    return true;
}
static_assert(SwapStepsMatchIP());

// For each bit of R: the groups that hold it in the double form are exactly the
// positions where E names it.
constexpr bool RotationsRealiseE() {
    for (int k = 1; k <= 32; ++k) {
        const std::uint64_t wide = Widen(std::uint32_t{1} << (32 - k));
        for (int box = 0; box < 8; ++box)
            for (int i = 0; i < 6; ++i) {
                const int byte = (box % 2 == 0 ? 3 : 7) - box / 2;
                const bool held = wide >> (8 * byte + 7 - i) & 1;
                if (held != (fips46::E[6 * box + i] == k))
                    return false;
            }
    }
    return true;
}
static_assert(RotationsRealiseE());

} // namespace detail

} // namespace sorv

#endif
