#include "softcipher/des_modes.h"

#include <cstring>

#include "shared/wipe.h"
#include "softcipher/des_chain.h"
#include "softcipher/des_permute.h"

namespace sorv {

namespace {

// Blocks in flight at once where blocks are independent (ECB, CBC decryption).
constexpr int kLanes = 4;

// Reads n blocks into the rounds' form.
template <int N> inline void EnterBlocks(const std::uint8_t *in, Halves (&h)[N]) {
    if constexpr (N % 2 == 0) {
        for (int j = 0; j < N; j += 2)
            EnterTwo(in + 8 * j, h[j], h[j + 1]);
    } else {
        for (int j = 0; j < N; ++j)
            h[j] = EnterOne(in + 8 * j);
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
        for (int j = 0; j < N; ++j)
            LeaveOne(out + 8 * j, first[j], second[j]);
    }
}

// Runs whole groups of n blocks. Each group's successor is read and permuted before
// the group's rounds, so that this work, on other execution units, overlaps them.
// `leave(in, out, l, r)` writes a group's results after its rounds.
template <int N, class Leave>
inline void RunGroups(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out,
                      std::size_t groups, Leave leave) {
    if (groups == 0)
        return;
    Halves next[N];
    EnterBlocks(in, next);
    for (std::size_t g = 0; g < groups; ++g, in += 8 * N, out += 8 * N) {
        std::uint64_t l[N], r[N];
        for (int j = 0; j < N; ++j) {
            l[j] = next[j].l;
            r[j] = next[j].r;
        }
        if (g + 1 < groups)
            EnterBlocks(in + 8 * N, next);
        SixteenRounds<N>(l, r, keys);
        leave(in, out, l, r);
    }
}

template <int N>
inline void EcbGroups(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out,
                      std::size_t groups) {
    RunGroups<N>(keys, in, out, groups,
                 [](const std::uint8_t *, std::uint8_t *o, const std::uint64_t(&l)[N],
                    const std::uint64_t(&r)[N]) { LeaveBlocks(o, r, l); });
}

// P = D(C) ^ C', with C' the ciphertext block before C, XORed to the bytes as they
// leave: `chain` holds the 8 bytes of the block before the group, as loaded.
template <int N>
inline void CbcDecryptGroups(const RoundKeys &keys, std::uint64_t &chain, const std::uint8_t *in,
                             std::uint8_t *out, std::size_t groups) {
    RunGroups<N>(keys, in, out, groups,
                 [&chain](const std::uint8_t *i, std::uint8_t *o, const std::uint64_t(&l)[N],
                          const std::uint64_t(&r)[N]) {
                     std::uint64_t previous[N + 1];
                     previous[0] = chain;
                     std::memcpy(previous + 1, i, 8 * N); // before any byte is written
                     if constexpr (N % 2 == 0) {
                         for (int j = 0; j < N; j += 2)
                             LeaveTwoXor(o + 8 * j, r[j], l[j], r[j + 1], l[j + 1], previous[j],
                                         previous[j + 1]);
                     } else {
                         for (int j = 0; j < N; ++j)
                             LeaveOneXor(o + 8 * j, r[j], l[j], previous[j]);
                     }
                     chain = previous[N];
                 });
}

} // namespace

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
    for (; count > 0; --count, in += 8, out += 8)
        EcbGroups<1>(keys, in, out, 1);
}

// The chaining value stays in the rounds' form: IP(P ^ C) = IP(P) ^ IP(C), and IP of a
// ciphertext block is the pair of halves that left the rounds. The rounds run on the
// table offsets a[r] = R[r] ^ k[r] alone: a[r + 1] = F(a[r]) ^ a[r - 1] ^ k[r - 1] ^
// k[r + 1], so that no XOR but the tables' own lies between two rounds. The next
// block's first F needs only L16 = a[15] ^ k[15]; R16 joins after it, so the two run
// side by side.
void CbcEncryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count) {
    if (count == 0)
        return;
    if (OutputRunsIntoInput(in, out, count)) {
        // A block's input may be the output of the block before: one at a time.
        for (; count > 0; --count, in += 8, out += 8)
            CbcEncryptRun(keys, chain, in, out, 1);
        return;
    }
    const unsigned char *sp = SpBase();
    const std::uint64_t *k = keys.word;
    std::uint64_t skip[16]; // k[r - 1] ^ k[r + 1]
    for (int r = 1; r < 15; ++r)
        skip[r] = k[r - 1] ^ k[r + 1];
    // Held apart from the key schedule, which the compiler must otherwise read again
    // after every block written.
    const std::uint64_t k1 = k[1], k14 = k[14], k15 = k[15], k15k0 = k[15] ^ k[0];

    // One block's rounds from its a[0], F(a[0]) and e[1]; with the next block (in the
    // rounds' form), the same three for it, else the block is the last.
    std::uint64_t a0, f1, e1;
    const auto block = [&](const Halves *next, std::uint64_t &r16, std::uint64_t &l16) {
        std::uint64_t before = a0, a = f1 ^ e1;
#pragma GCC unroll 14
        for (int r = 1; r < 15; ++r) {
            const std::uint64_t after = ChainRound(sp, before ^ skip[r], a);
            before = a;
            a = after;
        }
        l16 = a ^ k15;
        std::uint64_t e1Key = 0;
        if (next) {
            // The next block's first F goes first: it is one XOR further from a[15].
            a0 = a ^ (next->r ^ k15k0);
            f1 = ChainRound(sp, 0, a0);
            e1Key = next->l ^ k1;
        }
        // R16 with the next block's first e folded in.
        e1 = ChainRound(sp, before ^ k14 ^ e1Key, a);
        r16 = e1 ^ e1Key;
    };

    // Blocks enter and leave the rounds two at a time (the permutations work on pairs
    // as cheaply as on one): the pair after a pair is read before the pair's rounds.
    const Halves c = EnterOne(chain);
    const Halves first = EnterOne(in);
    a0 = first.r ^ c.r ^ k[0];
    f1 = ChainRound(sp, 0, a0);
    e1 = first.l ^ c.l ^ k[1];
    std::size_t b = 0;
    for (; b + 2 <= count; b += 2) {
        Halves next[2];
        const bool more = b + 2 < count;
        if (more)
            EnterTwo(in + 8 * (b + 1), next[0], next[1]);
        else
            next[0] = EnterOne(in + 8 * (b + 1));
        std::uint64_t r0, l0, r1, l1;
        block(&next[0], r0, l0);
        block(more ? &next[1] : nullptr, r1, l1);
        LeaveTwo(out + 8 * b, r0, l0, r1, l1);
    }
    if (b < count) {
        std::uint64_t r16, l16;
        block(nullptr, r16, l16);
        LeaveOne(out + 8 * b, r16, l16);
    }
    std::memcpy(chain, out + 8 * (count - 1), 8);
    SecureWipe(skip, sizeof skip);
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
    for (; count > 0; --count, in += 8, out += 8)
        CbcDecryptGroups<1>(keys, c, in, out, 1);
    // The last ciphertext block, kept as read: in place, the input is overwritten.
    std::memcpy(chain, &c, 8);
}

} // namespace sorv
