// Moving a request's blocks through the board's DES chip, by board memory (all input in
// one burst, then all output) or by the stream path (two blocks kept in the chip). Called
// with interrupts disabled; ends with the chip stopped and interrupts enabled.
#ifndef VELM_BOARDLIB_BLOCK_TRANSFER_H
#define VELM_BOARDLIB_BLOCK_TRANSFER_H

#include <cstdint>

#include "boardlib/board_io.h"

namespace quadwin {

struct BlockRun {
    const std::uint8_t *input;
    std::uint8_t *output;
    std::uint16_t blockCount; // at least 1
    std::uint16_t slot;       // 0 to 15
};

// 0, BOARD_E_LOCKED when the board does not show the slot enabled, or BOARD_E_TIMEOUT.
std::uint16_t TransferBlocks(BoardIo &io, const BlockRun &run, bool byMemory);

} // namespace quadwin

#endif
