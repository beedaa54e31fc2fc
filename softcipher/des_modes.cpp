#include "softcipher/des_modes.h"

namespace sorv {

namespace {

// Blocks in flight at once where blocks are independent (ECB, CBC decryption).
constexpr int kLanes = 4;

// A block after IP, each half in the double form of the rounds.
struct Halves {
    std::uint64_t l, r;
};

inline Halves LoadEntered(const std::uint8_t *p) {
    std::uint32_t l = LoadBigEndian(p), r = LoadBigEndian(p + 4);
    PermuteInitial(l, r);
    return {Widen(l), Widen(r)};
}

// Writes the block first||second, taken out of the double form through IP's inverse.
inline void StoreLeaving(std::uint8_t *p, std::uint64_t first, std::uint64_t second) {
    std::uint32_t l = Narrow(first), r = Narrow(second);
    PermuteFinal(l, r);
    StoreBigEndian(p, l);
    StoreBigEndian(p + 4, r);
}

template <int N>
inline void EcbBlocks(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out) {
    std::uint64_t l[N], r[N];
    for (int j = 0; j < N; ++j) {
        const Halves h = LoadEntered(in + 8 * j);
        l[j] = h.l;
        r[j] = h.r;
    }
    SixteenRounds<N>(l, r, keys);
    for (int j = 0; j < N; ++j) StoreLeaving(out + 8 * j, r[j], l[j]);
}

// `chain` is the previous ciphertext block after IP, in the rotated domain.
template <int N>
inline void CbcDecryptBlocks(const RoundKeys &keys, Halves &chain, const std::uint8_t *in,
                             std::uint8_t *out) {
    std::uint64_t l[N], r[N];
    Halves cipher[N];
    for (int j = 0; j < N; ++j) {
        cipher[j] = LoadEntered(in + 8 * j);
        l[j] = cipher[j].l;
        r[j] = cipher[j].r;
    }
    SixteenRounds<N>(l, r, keys);
    for (int j = 0; j < N; ++j) {
        const Halves &previous = j == 0 ? chain : cipher[j - 1];
        StoreLeaving(out + 8 * j, r[j] ^ previous.l, l[j] ^ previous.r);
    }
    chain = cipher[N - 1];
}

}  // namespace

void EcbRun(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out, std::size_t count) {
    for (; count >= kLanes; count -= kLanes, in += 8 * kLanes, out += 8 * kLanes)
        EcbBlocks<kLanes>(keys, in, out);
    for (; count > 0; --count, in += 8, out += 8) EcbBlocks<1>(keys, in, out);
}

// The chaining value stays in the permuted domain: IP(P ^ C) = IP(P) ^ IP(C), and
// IP of a ciphertext block is the pair of halves that left the rounds.
void CbcEncryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count) {
    if (count == 0) return;
    Halves c = LoadEntered(chain);
    Halves next = LoadEntered(in);
    for (; count > 0; --count, in += 8, out += 8) {
        std::uint64_t l[1] = {next.l ^ c.l}, r[1] = {next.r ^ c.r};
        // The next block's IP comes first, to run in the shadow of this block's rounds.
        if (count > 1) next = LoadEntered(in + 8);
        SixteenRounds<1>(l, r, keys);
        c = {r[0], l[0]};
        StoreLeaving(out, r[0], l[0]);
    }
    std::memcpy(chain, out - 8, 8);
}

void CbcDecryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count) {
    if (count == 0) return;
    Halves c = LoadEntered(chain);
    for (; count >= kLanes; count -= kLanes, in += 8 * kLanes, out += 8 * kLanes)
        CbcDecryptBlocks<kLanes>(keys, c, in, out);
    for (; count > 0; --count, in += 8, out += 8) CbcDecryptBlocks<1>(keys, c, in, out);
    // The last ciphertext block, recovered from its permuted form: in place, the
    // input bytes are already overwritten.
    StoreLeaving(chain, c.l, c.r);
}

}  // namespace sorv
