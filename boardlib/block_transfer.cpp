/*
 * TransferBlocks routes the chip to the port, tests the slot's bit in the mask read from the
 * board, selects that slot and hands the run to ByMemory or ByStream. Both start the chip
 * themselves but leave stopping it to TransferBlocks, so an early timeout return still reaches the
 * stop and the interrupt enable. Mode, key and initial value must be loaded beforehand, since
 * nothing here writes them.
 */
#include "boardlib/block_transfer.h"

#include <cstddef>

#include "boardlib/quadrel.h"

namespace quadwin {
namespace {

using namespace board;

constexpr std::size_t kBlockWords = 4;
constexpr std::size_t kBlockBytes = 8;

std::uint16_t ByMemory(BoardIo &io, const BlockRun &run) {
    PortBus &bus = io.Bus();
    const PortTable &ports = io.Ports();
    // Counted in 16-bit words: 3 blocks give 12, and 65535 blocks give 262140, too many for a
    // 16-bit count.
    const std::size_t words = std::size_t{run.blockCount} * kBlockWords;

    io.WriteCipherByte(kCRoute, kRouteToMemory);
    const std::uint8_t noLimit[3] = {0xFF, 0xFF, 0xFF};
    io.WriteCipherBytes(kCLimit, noLimit, 3);
    bus.Out16(ports.memoryAddress, 0);
    io.WriteCipherByte(kCRun, kRunStart);
    bus.OutWords(ports.blockData, run.input, words);

    io.WriteCipherByte(kCRoute, kRouteToPort);
    // Set to 0 again so that reading starts at the first block's result.
    bus.Out16(ports.memoryAddress, 0);
    bus.InWords(ports.memoryData, run.output, words);
    return 0;
}

std::uint16_t ByStream(BoardIo &io, const BlockRun &run) {
    PortBus &bus = io.Bus();
    const std::uint16_t port = io.Ports().blockData;
    const std::uint8_t *in = run.input;
    std::uint8_t *out = run.output;

    io.WriteCipherByte(kCRun, kRunStart);
    // The pipelined path below needs two blocks to fill it, so shorter runs poll before each write
    // and each read.
    if (run.blockCount <= 2) {
        for (unsigned i = 0; i < run.blockCount; ++i) {
            if (!io.WaitCipherStatusClear(kInputFull))
                return BOARD_E_TIMEOUT;
            bus.OutWords(port, in, kBlockWords);
            in += kBlockBytes;
            if (!io.WaitCipherStatusClear(kOutputEmpty))
                return BOARD_E_TIMEOUT;
            bus.InWords(port, out, kBlockWords);
            out += kBlockBytes;
        }
        return 0;
    }

    // Fill the pipeline with two blocks, then write one and read one without polling: the
    // chip is always done with a block by the time a whole block has passed in and out.
    for (int i = 0; i < 2; ++i) {
        if (!io.WaitCipherStatusClear(kInputFull))
            return BOARD_E_TIMEOUT;
        bus.OutWords(port, in, kBlockWords);
        in += kBlockBytes;
    }
    // With 5 blocks, two are already in; three passes write blocks 3 to 5 and read 1 to 3, and the
    // last loop drains 4 and 5.
    for (unsigned i = 2; i < run.blockCount; ++i) {
        bus.OutWords(port, in, kBlockWords);
        in += kBlockBytes;
        bus.InWords(port, out, kBlockWords);
        out += kBlockBytes;
    }
    for (int i = 0; i < 2; ++i) {
        if (!io.WaitCipherStatusClear(kOutputEmpty))
            return BOARD_E_TIMEOUT;
        bus.InWords(port, out, kBlockWords);
        out += kBlockBytes;
    }
    return 0;
}

} // namespace

std::uint16_t TransferBlocks(BoardIo &io, const BlockRun &run, bool byMemory) {
    std::uint16_t result = BOARD_E_LOCKED;
    io.WriteCipherByte(kCRoute, kRouteToPort);
    if (io.ReadSlotMask() >> run.slot & 1) {
        const std::uint8_t select[3] = {static_cast<std::uint8_t>(run.slot),
                                        static_cast<std::uint8_t>(run.slot),
                                        static_cast<std::uint8_t>(run.slot)};
        io.WriteCipherBytes(kCKSel, select, 3);
        result = byMemory ? ByMemory(io, run) : ByStream(io, run);
    }
    // Reached on success, timeout and a locked slot alike.
    io.WriteCipherByte(kCRun, kRunStop);
    io.Bus().EnableInterrupts();
    return result;
}

} // namespace quadwin
