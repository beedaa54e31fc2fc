// ECB and CBC (FIPS 81) over runs of 8-byte blocks with a prepared key schedule.
// Each block is read before its result is written, so output may equal input or
// overlap it; several blocks are in flight at once only where that cannot matter.
#ifndef VELM_SOFTCIPHER_DES_MODES_H
#define VELM_SOFTCIPHER_DES_MODES_H

#include <cstddef>
#include <cstdint>

#include "softcipher/des_block.h"

namespace sorv {

// Several blocks are read before the first is written; when the output starts inside
// the input, past its first byte, later input would already be overwritten. Such a
// request goes one block at a time, as every block reads its input before writing.
bool OutputRunsIntoInput(const std::uint8_t *in, const std::uint8_t *out, std::size_t count);

// ECB in the direction the round keys were packed for.
void EcbRun(const RoundKeys &keys, const std::uint8_t *in, std::uint8_t *out, std::size_t count);

// CBC; `chain` is the chaining value before the run and the one after it (the last
// ciphertext block, written or read).
void CbcEncryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count);
void CbcDecryptRun(const RoundKeys &keys, std::uint8_t chain[8], const std::uint8_t *in,
                   std::uint8_t *out, std::size_t count);

} // namespace sorv

#endif
