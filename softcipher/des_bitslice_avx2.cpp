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

}  // namespace sorv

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
constexpr int LaneBit(int n) { return 8 * ((n - 1) / 8) + 7 - (n - 1) % 8; }

// The register of each bit after IP: 0 to 31 the left half, 32 to 63 the right half.
// The final permutation, IP's inverse, puts the halves back at the same registers.
constexpr std::array<std::uint8_t, 64> kHalfBit = [] {
    std::array<std::uint8_t, 64> t{};
    for (int k = 0; k < 64; ++k) t[k] = static_cast<std::uint8_t>(LaneBit(fips46::IP[k]));
    return t;
}();

// The bit of f(R, K) that S-box output bit u (4 j + o) becomes through P.
constexpr std::array<std::uint8_t, 32> kPInverse = [] {
    std::array<std::uint8_t, 32> t{};
    for (int i = 0; i < 32; ++i) t[fips46::P[i] - 1] = static_cast<std::uint8_t>(i);
    return t;
}();

// The circuits read some inputs complemented and leave some outputs complemented. Each
// half register therefore holds its bit complemented or not, in a pattern that depends
// only on the round; the S-box inputs take it out again through the key bits they are
// XORed with, and the registers leaving the rounds are corrected once.
struct Complements {
    std::array<std::array<bool, 48>, 16> key{};  // per round, per S-box input
    std::array<std::array<bool, 32>, 2> half{};  // of the two register sets at the end
};

constexpr Complements MakeComplements() {
    Complements c{};
    for (int round = 0; round < 16; ++round) {
        // The rounds alternate: set round % 2 takes f of the other set.
        std::array<bool, 32> &l = c.half[round % 2];
        const std::array<bool, 32> &r = c.half[1 - round % 2];
        for (int i = 0; i < 48; ++i)
            c.key[round][i] = (circuits::kInputFlip[i / 6] >> (5 - i % 6) & 1) != r[fips46::E[i] - 1];
        for (int u = 0; u < 32; ++u)
            if (circuits::kOutputFlip[u / 4] >> (3 - u % 4) & 1) l[kPInverse[u]] = !l[kPInverse[u]];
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

// l ^= the four outputs of S-box J on r.
template <int J>
inline void Box(V *l, const V *r, const std::int32_t *key) {
    V x[6], y[4];
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) x[i] = r[fips46::E[6 * J + i] - 1] ^ _mm256_set1_epi32(key[6 * J + i]);
    circuits::Sbox<J>(x, y);
#pragma GCC unroll 4
    for (int o = 0; o < 4; ++o) l[kPInverse[4 * J + o]] ^= y[o];
}

inline void Round(V *l, const V *r, const std::int32_t *key) {
    Box<0>(l, r, key);
    Box<1>(l, r, key);
    Box<2>(l, r, key);
    Box<3>(l, r, key);
    Box<4>(l, r, key);
    Box<5>(l, r, key);
    Box<6>(l, r, key);
    Box<7>(l, r, key);
}

// One step of the 64 x 64 bit transposition, in each 64-bit lane of the 64 registers:
// bit j + D of register i trades places with bit j of register i + D.
template <int D>
inline void TransposeStep(V *s) {
    constexpr std::uint64_t kLowOfEachPair = [] {
        std::uint64_t m = 0;
        for (int j = 0; j < 64; ++j)
            if ((j & D) == 0) m |= std::uint64_t{1} << j;
        return m;
    }();
    const V mask = _mm256_set1_epi64x(static_cast<long long>(kLowOfEachPair));
#pragma GCC unroll 32
    for (int i = 0; i < 64; ++i) {
        if (i & D) continue;
        const V t = (_mm256_srli_epi64(s[i], D) ^ s[i + D]) & mask;
        s[i + D] ^= t;
        s[i] ^= _mm256_slli_epi64(t, D);
    }
}

// Register i, lane q, bit b <-> register b, lane q, bit i: its own inverse. Loaded
// from 256 blocks in order, register b then holds bit b of block 4 i + q at lane q,
// bit i.
inline void Transpose(V *s) {
    TransposeStep<32>(s);
    TransposeStep<16>(s);
    TransposeStep<8>(s);
    TransposeStep<4>(s);
    TransposeStep<2>(s);
    TransposeStep<1>(s);
}

// Working registers of one call; wiped when it ends.
struct Work {
    KeyMasks masks;
    V s[64];
    V half[2][32];
    Work() = default;
    Work(const Work &) = delete;
    Work &operator=(const Work &) = delete;
    ~Work() { SecureWipe(this, sizeof *this); }
};

// DES on the 256 blocks at in; the results are left in w.s, in block order.
void Batch(Work &w, const std::uint8_t *in) {
    for (int i = 0; i < 64; ++i) w.s[i] = _mm256_loadu_si256(reinterpret_cast<const V *>(in + 32 * i));
    Transpose(w.s);
    V *a = w.half[0], *b = w.half[1];
    for (int t = 0; t < 32; ++t) {
        a[t] = w.s[kHalfBit[t]];
        b[t] = w.s[kHalfBit[32 + t]];
    }
    for (int round = 0; round < 16; round += 2) {
        Round(a, b, w.masks.bit[round]);
        Round(b, a, w.masks.bit[round + 1]);
    }
    // a holds L16, b R16; the block leaving the rounds is R16 || L16.
    for (int t = 0; t < 32; ++t) {
        w.s[kHalfBit[t]] = b[t] ^ _mm256_set1_epi32(-static_cast<int>(kComplements.half[1][t]));
        w.s[kHalfBit[32 + t]] = a[t] ^ _mm256_set1_epi32(-static_cast<int>(kComplements.half[0][t]));
    }
    Transpose(w.s);
}

}  // namespace

void BitsliceEcb(const SubkeyBytes &subkeys, bool decrypt, const std::uint8_t *in,
                 std::uint8_t *out, std::size_t batches) {
    Work w;
    MakeKeyMasks(subkeys, decrypt, w.masks);
    for (; batches > 0; --batches, in += 8 * kBitsliceBlocks, out += 8 * kBitsliceBlocks) {
        Batch(w, in);
        for (int i = 0; i < 64; ++i) _mm256_storeu_si256(reinterpret_cast<V *>(out + 32 * i), w.s[i]);
    }
}

void BitsliceCbcDecrypt(const SubkeyBytes &subkeys, std::uint8_t chain[8], const std::uint8_t *in,
                        std::uint8_t *out, std::size_t batches) {
    Work w;
    MakeKeyMasks(subkeys, true, w.masks);
    // The ciphertext block before each block of the run, read before anything is written.
    alignas(32) std::uint8_t previous[8 * kBitsliceBlocks];
    std::memcpy(previous, chain, 8);
    for (; batches > 0; --batches, in += 8 * kBitsliceBlocks, out += 8 * kBitsliceBlocks) {
        std::memcpy(previous + 8, in, 8 * (kBitsliceBlocks - 1));
        std::memcpy(chain, in + 8 * (kBitsliceBlocks - 1), 8);
        Batch(w, in);
        for (int i = 0; i < 64; ++i) {
            const V p = _mm256_load_si256(reinterpret_cast<const V *>(previous + 32 * i));
            _mm256_storeu_si256(reinterpret_cast<V *>(out + 32 * i), w.s[i] ^ p);
        }
        std::memcpy(previous, chain, 8);
    }
}

}  // namespace sorv

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
