// ECB and CBC (FIPS 81) over runs of 8-byte blocks with a prepared key schedule.
// Each block is read before its result is written, so output may equal input or
// overlap it; several blocks are in flight at once only where that cannot matter.
#ifndef VELM_SOFTCIPHER_DES_MODES_H
#define VELM_SOFTCIPHER_DES_MODES_H

#include <cstddef>
#include <cstdint>

#include "softcipher/des_block.h"

namespace sorv {

// ECB in the direction the round keys were packed for.
void EcbRun(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out, std::size_t count);

// CBC; `chain` is the chaining value before the run and the one after it (the last
// ciphertext block, written or read).
void CbcEncryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count);
void CbcDecryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count);

}  // namespace sorv

#endif
