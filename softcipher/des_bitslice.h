// DES on 256 blocks at once in bitsliced form: bit i of every block in one 256-bit
// register, the S-boxes as gate circuits (des_sbox_circuits.h) and every permutation a
// renaming of registers. Needs AVX2, which is looked up at run time; the code lives in
// its own file, built for AVX2 there and nowhere else, so that the library runs on any
// x86-64. Builds with SORVWIN_PORTABLE defined, and other processors, leave it out.
#ifndef VELM_SOFTCIPHER_DES_BITSLICE_H
#define VELM_SOFTCIPHER_DES_BITSLICE_H

#include <cstddef>
#include <cstdint>

#include "softcipher/key_schedule.h"

#if defined(__x86_64__) && !defined(SORVWIN_PORTABLE)
#define SORVWIN_BITSLICE 1
#endif

namespace sorv {

inline constexpr std::size_t kBitsliceBlocks = 256;

#ifdef SORVWIN_BITSLICE

// Whether this processor runs the bitsliced path; determined once.
bool BitsliceAvailable();

// `batches` runs of 256 blocks each. Each run reads all its input before it writes, so
// output may equal input or lie before it, overlapping; not after it (see des_modes.h).
void BitsliceEcb(const SubkeyBytes &subkeys, bool decrypt, const std::uint8_t *in,
                 std::uint8_t *out, std::size_t batches);

// CBC decryption; `chain` is the ciphertext block before the first and, after the
// call, the last ciphertext block read.
void BitsliceCbcDecrypt(const SubkeyBytes &subkeys, std::uint8_t chain[8], const std::uint8_t *in,
                        std::uint8_t *out, std::size_t batches);

#else

constexpr bool BitsliceAvailable() {
    return false;
}

#endif

} // namespace sorv

#endif
