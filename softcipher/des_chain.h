// The round of a single chain of blocks (CBC encryption), where only the path from one
// round's table offsets to the next round's counts. With a = R ^ k, the offsets of a
// round, a round is a' = F(a) ^ e, where e (the half before, with both keys folded in)
// is known a round early.
#ifndef VELM_SOFTCIPHER_DES_CHAIN_H
#define VELM_SOFTCIPHER_DES_CHAIN_H

#include <cstdint>

#include "softcipher/des_block.h"

namespace sorv {

#if defined(__x86_64__) && !defined(SORVWIN_PORTABLE)

static_assert(sizeof kSpWide[0] == 512 && sizeof kSpWide[0][0] == 8);

// On x86-64 the round's latency is set by the order in which its eight offsets reach
// the loads, and shifts run on fewer execution ports than other operations. Bytes 0
// and 1 take no shift (the low and high byte of a), bytes 2 and 3 one shift together
// (the low and high byte of a >> 16), bytes 4 to 6 one each and are taken one bit
// lower, already scaled to the 8-byte entries, so that their loads skip the scaling
// cycle; byte 7 is a >> 56. The instructions come in the order their loads are needed,
// and the XOR tree takes the entries in the order they arrive.
inline std::uint64_t ChainRound(const unsigned char *sp, std::uint64_t e, std::uint64_t a) {
    std::uint64_t o0, o1, o2, o3, o4, o5, o6, o7;
    asm("mov %[a], %[o7]\n\t"
        "shr $56, %[o7]\n\t"
        "mov %[a], %[o3]\n\t"
        "shr $16, %[o3]\n\t"
        "movzbl %b[a], %k[o0]\n\t"
        "movzbl %h[a], %k[o1]\n\t"
        "mov %[a], %[o4]\n\t"
        "shr $31, %[o4]\n\t"
        "mov %[a], %[o5]\n\t"
        "shr $39, %[o5]\n\t"
        "movzbl %b[o3], %k[o2]\n\t"
        "movzbl %h[o3], %k[o3]\n\t"
        "mov %[a], %[o6]\n\t"
        "shr $47, %[o6]\n\t"
        "and $0x1F8, %k[o4]\n\t"
        "and $0x1F8, %k[o5]\n\t"
        "and $0x1F8, %k[o6]\n\t"
        // Byte j selects an entry of table 6, 4, 2, 0, 7, 5, 3, 1 (512 bytes each).
        "xor 0xC00(%[sp], %[o0], 2), %[e]\n\t"
        "mov 0x800(%[sp], %[o1], 2), %[o1]\n\t"
        "xor 0x200(%[sp], %[o7], 2), %[o1]\n\t"
        "mov 0x400(%[sp], %[o2], 2), %[o2]\n\t"
        "xor 0x000(%[sp], %[o3], 2), %[o2]\n\t"
        "mov 0xE00(%[sp], %[o4]), %[o4]\n\t"
        "xor 0xA00(%[sp], %[o5]), %[o4]\n\t"
        "xor %[o1], %[e]\n\t"
        "xor 0x600(%[sp], %[o6]), %[o2]\n\t"
        "xor %[o4], %[e]\n\t"
        "xor %[o2], %[e]"
        : [e] "+r"(e), [o0] "=&r"(o0), [o1] "=&R"(o1), [o2] "=&r"(o2), [o3] "=&Q"(o3),
          [o4] "=&r"(o4), [o5] "=&r"(o5), [o6] "=&r"(o6), [o7] "=&r"(o7)
        : [a] "Q"(a), [sp] "r"(sp), "m"(kSpWide));
    return e;
}

#else

// Each offset is one or two instructions from a; the XOR tree takes the entries in the
// order they arrive, e and the four one instruction away first.
inline std::uint64_t ChainRound(const unsigned char *sp, std::uint64_t e, std::uint64_t a) {
    const std::uint64_t s0 = SpAt(sp, 6, a & 0xFF), s1 = SpAt(sp, 4, a >> 8 & 0xFF);
    const std::uint64_t s3 = SpAt(sp, 0, static_cast<std::uint32_t>(a) >> 24);
    const std::uint64_t s7 = SpAt(sp, 1, static_cast<std::uint32_t>(a >> 56));
    const std::uint64_t s2 = SpAt(sp, 2, a >> 16 & 0xFF), s4 = SpAt(sp, 7, a >> 32 & 0xFF);
    const std::uint64_t s5 = SpAt(sp, 5, a >> 40 & 0xFF), s6 = SpAt(sp, 3, a >> 48 & 0xFF);
    const std::uint64_t early = Pin(Pin(e ^ s0) ^ Pin(s1 ^ s3));
    const std::uint64_t joined = Pin(early ^ Pin(s7 ^ s2));
    return joined ^ Pin(Pin(s4 ^ s5) ^ s6);
}

#endif

} // namespace sorv

#endif
