#include "softcipher/des_bitslice.h"

#ifdef SORVWIN_BITSLICE

#include <immintrin.h>

#include <array>
#include <cstring>

#include "shared/wipe.h"
#include "softcipher/fips46.h"

namespace sorv {

// Built for any x86-64: it decides whether the rest of this file may run.
bool BitsliceAvailable() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
}

} // namespace sorv

// From here on every function is built for AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "softcipher/des_sbox_circuits.h"

namespace sorv {

namespace {

using V = __m256i;

// Where bit n of a block (1 = the most significant bit of its first byte) lies in the
// 64-bit little-endian word loaded from the block's bytes.
constexpr int LaneBit(int n) {
    return 8 * ((n - 1) / 8) + 7 - (n - 1) % 8;
}

// The register of each bit after IP: 0 to 31 the left half, 32 to 63 the right half.
// The final permutation, IP's inverse, puts the halves back at the same registers.
constexpr std::array<std::uint8_t, 64> kHalfBit = [] {
    std::array<std::uint8_t, 64> t{};
    for (int k = 0; k < 64; ++k)
        t[k] = static_cast<std::uint8_t>(LaneBit(fips46::IP[k]));
    return t;
}();

// The bit of f(R, K) that S-box output bit u (4 j + o) becomes through P.
constexpr std::array<std::uint8_t, 32> kPInverse = [] {
    std::array<std::uint8_t, 32> t{};
    for (int i = 0; i < 32; ++i)
        t[fips46::P[i] - 1] = static_cast<std::uint8_t>(i);
    return t;
}();

// The rounds work on the registers in place. Register set 0 holds the left half at
// the start, set 1 the right half; the rounds alternate which set takes f of the other.
// Per set: the register of each S-box input (through E) and of each S-box output bit
// (through P).
constexpr std::array<std::array<std::uint8_t, 48>, 2> kInputRegister = [] {
    std::array<std::array<std::uint8_t, 48>, 2> t{};
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < 48; ++i)
            t[h][i] = kHalfBit[32 * h + fips46::E[i] - 1];
    return t;
}();
constexpr std::array<std::array<std::uint8_t, 32>, 2> kOutputRegister = [] {
    std::array<std::array<std::uint8_t, 32>, 2> t{};
    for (int h = 0; h < 2; ++h)
        for (int u = 0; u < 32; ++u)
            t[h][u] = kHalfBit[32 * h + kPInverse[u]];
    return t;
}();

// After the rounds set 0 holds L16, set 1 R16; the block leaving them is R16 || L16,
// so the two sets trade places on the way out.
constexpr std::array<std::uint8_t, 64> kOutputOrder = [] {
    std::array<std::uint8_t, 64> t{};
    for (int k = 0; k < 32; ++k) {
        t[kHalfBit[k]] = kHalfBit[32 + k];
        t[kHalfBit[32 + k]] = kHalfBit[k];
    }
    return t;
}();

// The circuits read some inputs complemented and leave some outputs complemented. Each
// register therefore holds its bit complemented or not, in a pattern that depends only
// on the round; the S-box inputs take it out again through the key bits they are
// XORed with, and the blocks leaving the rounds are corrected once.
struct Complements {
    std::array<std::array<bool, 48>, 16> key{}; // per round, per S-box input
    std::uint64_t block = 0;                    // of each bit of a block, as loaded
};

constexpr Complements MakeComplements() {
    Complements c{};
    std::array<std::array<bool, 32>, 2> half{}; // per register set
    for (int round = 0; round < 16; ++round) {
        // Set round % 2 takes f of the other set.
        std::array<bool, 32> &l = half[round % 2];
        const std::array<bool, 32> &r = half[1 - round % 2];
        for (int i = 0; i < 48; ++i)
            c.key[round][i] =
                (circuits::kInputFlip[i / 6] >> (5 - i % 6) & 1) != r[fips46::E[i] - 1];
        for (int u = 0; u < 32; ++u)
            if (circuits::kOutputFlip[u / 4] >> (3 - u % 4) & 1)
                l[kPInverse[u]] = !l[kPInverse[u]];
    }
    for (int k = 0; k < 32; ++k) {
        c.block |= std::uint64_t{half[1][k]} << kHalfBit[k]; // R16 leaves first
        c.block |= std::uint64_t{half[0][k]} << kHalfBit[32 + k];
    }
    return c;
}

constexpr Complements kComplements = MakeComplements();

// Per round (in the order they run) the 48 key bits as all-zero or all-one 32-bit words,
// complements folded in.
struct KeyMasks {
    std::int32_t bit[16][48];
};

void MakeKeyMasks(const SubkeyBytes &subkeys, bool decrypt, KeyMasks &masks) {
    for (int round = 0; round < 16; ++round) {
        const std::uint8_t *groups = subkeys.round[decrypt ? 15 - round : round];
        for (int i = 0; i < 48; ++i) {
            const bool set = (groups[i / 6] >> (7 - i % 6) & 1) != kComplements.key[round][i];
            masks.bit[round][i] = -static_cast<std::int32_t>(set);
        }
    }
}

// Set 1 - H ^= the four outputs of S-box J on set H.
template <int J, int H> inline void Box(V *s, const std::int32_t *key) {
    V x[6], y[4];
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i)
        x[i] = s[kInputRegister[H][6 * J + i]] ^ _mm256_set1_epi32(key[6 * J + i]);
    circuits::Sbox<J>(x, y);
#pragma GCC unroll 4
    for (int o = 0; o < 4; ++o)
        s[kOutputRegister[1 - H][4 * J + o]] ^= y[o];
}

template <int H> inline void Round(V *s, const std::int32_t *key) {
    Box<0, H>(s, key);
    Box<1, H>(s, key);
    Box<2, H>(s, key);
    Box<3, H>(s, key);
    Box<4, H>(s, key);
    Box<5, H>(s, key);
    Box<6, H>(s, key);
    Box<7, H>(s, key);
}

// One exchange of the 64 x 64 bit transposition, in each 64-bit lane: bits j + D of a
// trade places with bits j of b, for the j with bit D clear.
template <int D> inline void Exchange(V &a, V &b) {
    constexpr std::uint64_t kLowOfEachPair = [] {
        std::uint64_t m = 0;
        for (int j = 0; j < 64; ++j)
            if ((j & D) == 0)
                m |= std::uint64_t{1} << j;
        return m;
    }();
    const V mask = _mm256_set1_epi64x(static_cast<long long>(kLowOfEachPair));
    const V t = (_mm256_srli_epi64(a, D) ^ b) & mask;
    b ^= t;
    a ^= _mm256_slli_epi64(t, D);
}

// Three steps of the transposition on eight registers x[m] that are Scale apart:
// register i, bit j trades with register j, bit i for the index bits of Scale,
// 2 Scale and 4 Scale. The six steps commute; the transposition is the steps for
// Scale 1 and Scale 8, each pass on eight registers at a time.
template <int Scale> inline void Exchange8(V (&x)[8]) {
#pragma GCC unroll 4
    for (int m = 0; m < 8; m += 2)
        Exchange<Scale>(x[m], x[m + 1]);
    Exchange<2 * Scale>(x[0], x[2]);
    Exchange<2 * Scale>(x[1], x[3]);
    Exchange<2 * Scale>(x[4], x[6]);
    Exchange<2 * Scale>(x[5], x[7]);
#pragma GCC unroll 4
    for (int m = 0; m < 4; ++m)
        Exchange<4 * Scale>(x[m], x[m + 4]);
}

// Working registers of one call; wiped when it ends.
struct Work {
    KeyMasks masks;
    V s[64];
    V t[64];
    Work() = default;
    Work(const Work &) = delete;
    Work &operator=(const Work &) = delete;
    ~Work() { SecureWipe(this, sizeof *this); }
};

const V *Vectors(const std::uint8_t *p) {
    return reinterpret_cast<const V *>(p);
}

// DES on the 256 blocks at in. Register i, lane q, bit b of the 64 registers as loaded
// holds bit b of block 4 i + q; after the transposition register b holds bit b of all
// 256 blocks. `leave(i, v)` takes the 32 result bytes of blocks 4 i to 4 i + 3.
template <class Leave> inline void Batch(Work &w, const std::uint8_t *in, Leave leave) {
    V x[8];
    for (int g = 0; g < 8; ++g) {
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m)
            x[m] = _mm256_loadu_si256(Vectors(in) + g + 8 * m);
        Exchange8<8>(x);
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m)
            w.t[g + 8 * m] = x[m];
    }
    for (int g = 0; g < 8; ++g) {
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m)
            x[m] = w.t[8 * g + m];
        Exchange8<1>(x);
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m)
            w.s[8 * g + m] = x[m];
    }
    for (int round = 0; round < 16; round += 2) {
        Round<1>(w.s, w.masks.bit[round]);
        Round<0>(w.s, w.masks.bit[round + 1]);
    }
    for (int g = 0; g < 8; ++g) {
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m)
            x[m] = w.s[kOutputOrder[8 * g + m]];
        Exchange8<1>(x);
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m)
            w.t[8 * g + m] = x[m];
    }
    const V complements = _mm256_set1_epi64x(static_cast<long long>(kComplements.block));
    for (int g = 0; g < 8; ++g) {
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m)
            x[m] = w.t[g + 8 * m];
        Exchange8<8>(x);
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m)
            leave(g + 8 * m, x[m] ^ complements);
    }
}

} // namespace

void BitsliceEcb(const SubkeyBytes &subkeys, bool decrypt, const std::uint8_t *in,
                 std::uint8_t *out, std::size_t batches) {
    Work w;
    MakeKeyMasks(subkeys, decrypt, w.masks);
    for (; batches > 0; --batches, in += 8 * kBitsliceBlocks, out += 8 * kBitsliceBlocks)
        Batch(w, in, [out](int i, V v) { _mm256_storeu_si256(reinterpret_cast<V *>(out) + i, v); });
}

void BitsliceCbcDecrypt(const SubkeyBytes &subkeys, std::uint8_t chain[8], const std::uint8_t *in,
                        std::uint8_t *out, std::size_t batches) {
    Work w;
    MakeKeyMasks(subkeys, true, w.masks);
    // The ciphertext block before each block of the run, read before anything is written.
    alignas(32) std::uint8_t previous[8 * kBitsliceBlocks];
    for (; batches > 0; --batches, in += 8 * kBitsliceBlocks, out += 8 * kBitsliceBlocks) {
        std::memcpy(previous, chain, 8);
        std::memcpy(previous + 8, in, 8 * (kBitsliceBlocks - 1));
        std::memcpy(chain, in + 8 * (kBitsliceBlocks - 1), 8);
        Batch(w, in, [out, &previous](int i, V v) {
            _mm256_storeu_si256(reinterpret_cast<V *>(out) + i, v ^ Vectors(previous)[i]);
        });
    }
}

} // namespace sorv

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
