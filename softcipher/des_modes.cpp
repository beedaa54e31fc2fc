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

// Runs whole groups of n blocks. Each group's successor is read and permuted before
// the group's rounds, so that this work, on other execution units, overlaps them.
// `leave(in, out, l, r)` writes a group's results after its rounds.
template <int N, class Leave>
inline void RunGroups(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out,
                      std::size_t groups, Leave leave) {
    if (groups == 0) return;
    Halves next[N];
    EnterBlocks(in, next);
    for (std::size_t g = 0; g < groups; ++g, in += 8 * N, out += 8 * N) {
        std::uint64_t l[N], r[N];
        for (int j = 0; j < N; ++j) {
            l[j] = next[j].l;
            r[j] = next[j].r;
        }
        if (g + 1 < groups) EnterBlocks(in + 8 * N, next);
        SixteenRounds<N>(l, r, keys);
        leave(in, out, l, r);
    }
}

template <int N>
inline void EcbGroups(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out,
                      std::size_t groups) {
    RunGroups<N>(keys, in, out, groups,
                 [](const std::uint8_t *, std::uint8_t *o, const std::uint64_t (&l)[N],
                    const std::uint64_t (&r)[N]) { LeaveBlocks(o, r, l); });
}

// P = D(C) ^ C', with C' the ciphertext block before C, XORed to the bytes as they
// leave: `chain` holds the 8 bytes of the block before the group, as loaded.
template <int N>
inline void CbcDecryptGroups(const RoundKeys &keys, std::uint64_t &chain, const std::uint8_t *in,
                             std::uint8_t *out, std::size_t groups) {
    RunGroups<N>(keys, in, out, groups,
                 [&chain](const std::uint8_t *i, std::uint8_t *o, const std::uint64_t (&l)[N],
                          const std::uint64_t (&r)[N]) {
                     std::uint64_t previous[N + 1];
                     previous[0] = chain;
                     std::memcpy(previous + 1, i, 8 * N);  // before any byte is written
                     if constexpr (N % 2 == 0) {
                         for (int j = 0; j < N; j += 2)
                             LeaveTwoXor(o + 8 * j, r[j], l[j], r[j + 1], l[j + 1], previous[j],
                                         previous[j + 1]);
                     } else {
                         for (int j = 0; j < N; ++j) LeaveOneXor(o + 8 * j, r[j], l[j], previous[j]);
                     }
                     chain = previous[N];
                 });
}

}  // namespace

bool OutputRunsIntoInput(const std::uint8_t *in, const std::uint8_t *out, std::size_t count) {
    const auto i = reinterpret_cast<std::uintptr_t>(in), o = reinterpret_cast<std::uintptr_t>(out);
    return o > i && o - i < 8 * count;
}

void EcbRun(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out, std::size_t count) {
    const std::size_t groups = OutputRunsIntoInput(in, out, count) ? 0 : count / kLanes;
    EcbGroups<kLanes>(keys, in, out, groups);
    in += 8 * kLanes * groups;
    out += 8 * kLanes * groups;
    count -= kLanes * groups;
    for (; count > 0; --count, in += 8, out += 8) EcbGroups<1>(keys, in, out, 1);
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
    std::uint64_t c;
    std::memcpy(&c, chain, 8);
    const std::size_t groups = OutputRunsIntoInput(in, out, count) ? 0 : count / kLanes;
    CbcDecryptGroups<kLanes>(keys, c, in, out, groups);
    in += 8 * kLanes * groups;
    out += 8 * kLanes * groups;
    count -= kLanes * groups;
    for (; count > 0; --count, in += 8, out += 8) CbcDecryptGroups<1>(keys, c, in, out, 1);
    // The last ciphertext block, kept as read: in place, the input is overwritten.
    std::memcpy(chain, &c, 8);
}

}  // namespace sorv
