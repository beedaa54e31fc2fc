// Blocks in and out of the rounds: bytes -> IP -> double form, and double form ->
// IP's inverse -> bytes, for one block or two adjacent blocks at a time. On x86-64 the
// work runs in SSE2 registers, beside the table lookups of the rounds rather than in
// their way; elsewhere (or with SORVWIN_PORTABLE defined) the scalar swap steps of
// des_block.h do it.
#ifndef VELM_SOFTCIPHER_DES_PERMUTE_H
#define VELM_SOFTCIPHER_DES_PERMUTE_H

#include <cstdint>
#include <cstring>

#include "softcipher/des_block.h"

#if defined(__SSE2__) && !defined(SORVWIN_PORTABLE)
#include <emmintrin.h>
#endif

namespace sorv {

// A block after IP, each half in the double form of the rounds.
struct Halves {
    std::uint64_t l, r;
};

#if defined(__SSE2__) && !defined(SORVWIN_PORTABLE)

namespace sse2 {

// A step of kIpSteps on blocks l||r held as 64-bit lanes: a delta swap. With the
// left half shifted, its bits at mask << shift pair with the right half's bits at
// mask, 32 + shift places lower; otherwise the right half's bits at mask << shift
// pair with the left half's bits at mask, 32 - shift places higher.
template <int Step> inline __m128i DeltaSwap(__m128i x) {
    constexpr SwapStep s = kIpSteps[Step];
    constexpr int distance = s.leftShifted ? 32 + s.shift : 32 - s.shift;
    constexpr std::uint32_t lowBits = s.leftShifted ? s.mask : s.mask << s.shift;
    const __m128i mask = _mm_set1_epi64x(lowBits);
    const __m128i t = _mm_and_si128(_mm_xor_si128(_mm_srli_epi64(x, distance), x), mask);
    return _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, distance)));
}

inline __m128i Initial(__m128i x) {
    return DeltaSwap<4>(DeltaSwap<3>(DeltaSwap<2>(DeltaSwap<1>(DeltaSwap<0>(x)))));
}

inline __m128i Final(__m128i x) {
    return DeltaSwap<0>(DeltaSwap<1>(DeltaSwap<2>(DeltaSwap<3>(DeltaSwap<4>(x)))));
}

// Block bytes (as loaded, little-endian) to and from big-endian 64-bit lanes.
inline __m128i ByteSwap64(__m128i x) {
    x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(0, 1, 2, 3)),
                            _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_or_si128(_mm_srli_epi16(x, 8), _mm_slli_epi16(x, 8));
}

template <int N> inline __m128i RotateLeft32(__m128i x) {
    return _mm_or_si128(_mm_slli_epi32(x, N), _mm_srli_epi32(x, 32 - N));
}

inline std::uint64_t High64(__m128i x) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x)));
}

// Lanes l||r after IP to the double forms of their halves.
inline void Widen2(__m128i x, Halves &first, Halves &second) {
    const __m128i mask = _mm_set1_epi64x(static_cast<long long>(kGroupBits));
    const __m128i low = RotateLeft32<31>(x); // each half rotated right by one
    const __m128i high = RotateLeft32<3>(x); // and four further left
    const __m128i a = _mm_and_si128(_mm_unpacklo_epi32(low, high), mask); // r, l of lane 0
    const __m128i b = _mm_and_si128(_mm_unpackhi_epi32(low, high), mask); // r, l of lane 1
    first = {High64(a), static_cast<std::uint64_t>(_mm_cvtsi128_si64(a))};
    second = {High64(b), static_cast<std::uint64_t>(_mm_cvtsi128_si64(b))};
}

// Double forms to halves in the low 32 bits of each lane.
inline __m128i Narrow2(std::uint64_t lane0, std::uint64_t lane1) {
    const __m128i w = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(lane0)),
                                         _mm_cvtsi64_si128(static_cast<long long>(lane1)));
    const __m128i lowOnly =
        _mm_set1_epi32(static_cast<int>(~static_cast<std::uint32_t>(kGroupBits)));
    const __m128i high = RotateLeft32<28>(_mm_srli_epi64(w, 32));
    return RotateLeft32<1>(_mm_or_si128(w, _mm_and_si128(high, lowOnly)));
}

// Two pre-output blocks first||second to lanes before IP's inverse.
inline __m128i Join2(std::uint64_t first0, std::uint64_t second0, std::uint64_t first1,
                     std::uint64_t second1) {
    const __m128i seconds = Narrow2(second0, second1), firsts = Narrow2(first0, first1);
    const __m128i block0 = _mm_unpacklo_epi32(seconds, firsts);
    const __m128i block1 = _mm_unpackhi_epi32(seconds, firsts);
    return _mm_unpacklo_epi64(block0, block1);
}

} // namespace sse2

inline void EnterTwo(const std::uint8_t *p, Halves &first, Halves &second) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    sse2::Widen2(sse2::Initial(sse2::ByteSwap64(x)), first, second);
}

inline Halves EnterOne(const std::uint8_t *p) {
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    Halves h, unused;
    sse2::Widen2(sse2::Initial(sse2::ByteSwap64(x)), h, unused);
    return h;
}

// Writes the blocks first0||second0 and first1||second1 at p and p + 8.
inline void LeaveTwo(std::uint8_t *p, std::uint64_t first0, std::uint64_t second0,
                     std::uint64_t first1, std::uint64_t second1) {
    const __m128i x = sse2::Join2(first0, second0, first1, second1);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), sse2::ByteSwap64(sse2::Final(x)));
}

inline void LeaveOne(std::uint8_t *p, std::uint64_t first, std::uint64_t second) {
    const __m128i x = sse2::Join2(first, second, 0, 0);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p), sse2::ByteSwap64(sse2::Final(x)));
}

// The same, with the written bytes XORed with 8 bytes each (as loaded from memory).
inline void LeaveTwoXor(std::uint8_t *p, std::uint64_t first0, std::uint64_t second0,
                        std::uint64_t first1, std::uint64_t second1, std::uint64_t bytes0,
                        std::uint64_t bytes1) {
    const __m128i x = sse2::ByteSwap64(sse2::Final(sse2::Join2(first0, second0, first1, second1)));
    const __m128i y =
        _mm_set_epi64x(static_cast<long long>(bytes1), static_cast<long long>(bytes0));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm_xor_si128(x, y));
}

inline void LeaveOneXor(std::uint8_t *p, std::uint64_t first, std::uint64_t second,
                        std::uint64_t bytes) {
    const __m128i x = sse2::ByteSwap64(sse2::Final(sse2::Join2(first, second, 0, 0)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p),
                     _mm_xor_si128(x, _mm_cvtsi64_si128(static_cast<long long>(bytes))));
}

#else

inline Halves EnterOne(const std::uint8_t *p) {
    std::uint32_t l = LoadBigEndian(p), r = LoadBigEndian(p + 4);
    PermuteInitial(l, r);
    return {Widen(l), Widen(r)};
}

inline void EnterTwo(const std::uint8_t *p, Halves &first, Halves &second) {
    first = EnterOne(p);
    second = EnterOne(p + 8);
}

inline void LeaveOne(std::uint8_t *p, std::uint64_t first, std::uint64_t second) {
    std::uint32_t l = Narrow(first), r = Narrow(second);
    PermuteFinal(l, r);
    StoreBigEndian(p, l);
    StoreBigEndian(p + 4, r);
}

inline void LeaveTwo(std::uint8_t *p, std::uint64_t first0, std::uint64_t second0,
                     std::uint64_t first1, std::uint64_t second1) {
    LeaveOne(p, first0, second0);
    LeaveOne(p + 8, first1, second1);
}

inline void LeaveOneXor(std::uint8_t *p, std::uint64_t first, std::uint64_t second,
                        std::uint64_t bytes) {
    std::uint8_t block[8];
    LeaveOne(block, first, second);
    std::uint64_t v;
    std::memcpy(&v, block, 8);
    v ^= bytes;
    std::memcpy(p, &v, 8);
}

inline void LeaveTwoXor(std::uint8_t *p, std::uint64_t first0, std::uint64_t second0,
                        std::uint64_t first1, std::uint64_t second1, std::uint64_t bytes0,
                        std::uint64_t bytes1) {
    LeaveOneXor(p, first0, second0, bytes0);
    LeaveOneXor(p + 8, first1, second1, bytes1);
}

#endif

} // namespace sorv

#endif
