#include "softcipher/des_modes.h"

namespace sorv {

namespace {

// Blocks in flight at once where blocks are independent (ECB, CBC decryption).
constexpr int kLanes = 4;

struct Halves {
    std::uint32_t l, r;
};

inline Halves LoadEntered(const std::uint8_t *p) {
    Halves h{LoadBigEndian(p), LoadBigEndian(p + 4)};
    EnterRounds(h.l, h.r);
    return h;
}

// Writes the block first||second, taken out of the rotated domain through IP's inverse.
inline void StoreLeaving(std::uint8_t *p, std::uint32_t first, std::uint32_t second) {
    LeaveRounds(first, second);
    StoreBigEndian(p, first);
    StoreBigEndian(p + 4, second);
}

template <int N>
inline void EcbBlocks(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out) {
    std::uint32_t l[N], r[N];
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
    std::uint32_t l[N], r[N];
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
    for (; count > 0; --count, in += 8, out += 8) {
        const Halves p = LoadEntered(in);
        std::uint32_t l[1] = {p.l ^ c.l}, r[1] = {p.r ^ c.r};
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
