#include "softcipher/des_modes.h"

#include <cstring>

#include "softcipher/des_permute.h"

namespace sorv {

namespace {

// Blocks in flight at once where blocks are independent (ECB, CBC decryption).
constexpr int kLanes = 4;

// Reads n blocks into the rounds' form.
template <int N>
inline void EnterBlocks(const std::uint8_t *in, Halves (&h)[N]) {
    if constexpr (N % 2 == 0) {
        for (int j = 0; j < N; j += 2) EnterTwo(in + 8 * j, h[j], h[j + 1]);
    } else {
        for (int j = 0; j < N; ++j) h[j] = EnterOne(in + 8 * j);
    }
}

// Writes n blocks first[j]||second[j].
template <int N>
inline void LeaveBlocks(std::uint8_t *out, const std::uint64_t (&first)[N],
                        const std::uint64_t (&second)[N]) {
    if constexpr (N % 2 == 0) {
        for (int j = 0; j < N; j += 2)
            LeaveTwo(out + 8 * j, first[j], second[j], first[j + 1], second[j + 1]);
    } else {
        for (int j = 0; j < N; ++j) LeaveOne(out + 8 * j, first[j], second[j]);
    }
}

template <int N>
inline void EcbBlocks(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out) {
    Halves h[N];
    EnterBlocks(in, h);
    std::uint64_t l[N], r[N];
    for (int j = 0; j < N; ++j) {
        l[j] = h[j].l;
        r[j] = h[j].r;
    }
    SixteenRounds<N>(l, r, keys);
    LeaveBlocks(out, r, l);
}

// `chain` is the previous ciphertext block in the rounds' form.
template <int N>
inline void CbcDecryptBlocks(const RoundKeys &keys, Halves &chain, const std::uint8_t *in,
                             std::uint8_t *out) {
    Halves cipher[N];
    EnterBlocks(in, cipher);
    std::uint64_t l[N], r[N];
    for (int j = 0; j < N; ++j) {
        l[j] = cipher[j].l;
        r[j] = cipher[j].r;
    }
    SixteenRounds<N>(l, r, keys);
    std::uint64_t first[N], second[N];
    for (int j = 0; j < N; ++j) {
        const Halves &previous = j == 0 ? chain : cipher[j - 1];
        first[j] = r[j] ^ previous.l;
        second[j] = l[j] ^ previous.r;
    }
    LeaveBlocks(out, first, second);
    chain = cipher[N - 1];
}

// Several blocks are read before the first is written; when the output starts inside
// the input, past its first byte, later input would already be overwritten. Such a
// request goes one block at a time, as every block reads its input before writing.
bool OutputRunsIntoInput(const std::uint8_t *in, const std::uint8_t *out, std::size_t count) {
    const auto i = reinterpret_cast<std::uintptr_t>(in), o = reinterpret_cast<std::uintptr_t>(out);
    return o > i && o - i < 8 * count;
}

}  // namespace

void EcbRun(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out, std::size_t count) {
    if (!OutputRunsIntoInput(in, out, count))
        for (; count >= kLanes; count -= kLanes, in += 8 * kLanes, out += 8 * kLanes)
            EcbBlocks<kLanes>(keys, in, out);
    for (; count > 0; --count, in += 8, out += 8) EcbBlocks<1>(keys, in, out);
}

// The chaining value stays in the rounds' form: IP(P ^ C) = IP(P) ^ IP(C), and IP of a
// ciphertext block is the pair of halves that left the rounds. Only the rounds lie on
// the chain from block to block; the next block's IP is issued before this block's
// rounds, so that it runs in their shadow.
void CbcEncryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count) {
    if (count == 0) return;
    const bool readAhead = !OutputRunsIntoInput(in, out, count);
    Halves c = EnterOne(chain);
    Halves next = EnterOne(in);
    for (; count > 0; --count, in += 8, out += 8) {
        std::uint64_t l[1] = {next.l ^ c.l}, r[1] = {next.r ^ c.r};
        if (readAhead && count > 1) next = EnterOne(in + 8);
        SixteenRounds<1>(l, r, keys);
        c = {r[0], l[0]};
        LeaveOne(out, r[0], l[0]);
        if (!readAhead && count > 1) next = EnterOne(in + 8);
    }
    std::memcpy(chain, out - 8, 8);
}

void CbcDecryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count) {
    if (count == 0) return;
    Halves c = EnterOne(chain);
    if (!OutputRunsIntoInput(in, out, count))
        for (; count >= kLanes; count -= kLanes, in += 8 * kLanes, out += 8 * kLanes)
            CbcDecryptBlocks<kLanes>(keys, c, in, out);
    for (; count > 0; --count, in += 8, out += 8) CbcDecryptBlocks<1>(keys, c, in, out);
    // The last ciphertext block, recovered from its rounds' form: in place, the input
    // bytes are already overwritten.
    LeaveOne(chain, c.l, c.r);
}

}  // namespace sorv
