// The board library's exports over its one static state.
#include "boardlib/quadrel.h"

#include <algorithm>
#include <cstring>

#include "boardlib/block_transfer.h"
#include "boardlib/board_io.h"
#include "boardlib/check_values.h"

#define QUADWIN_EXPORT __attribute__((visibility("default")))

namespace quadwin {
namespace {

using namespace board;

struct LibraryState {
    PortTable ports = DerivePortTable(0x300);
    bool memoryOk = false;
    std::uint8_t initInProgress = 0;
    // The current request.
    const std::uint8_t *input = nullptr;
    std::uint8_t *output = nullptr;
    std::uint16_t blockCount = 0;
    std::uint16_t mode = 0;
    std::uint16_t slot = 0;
    // Read-backs, self-test data, the zeros of a release.
    std::uint8_t buffer[kTestAreaSize] = {};
};

LibraryState state;

// Writes the memory pattern to board memory from address 0 and reads it back.
bool BoardMemoryWorks(BoardIo &io) {
    std::uint8_t *buffer = state.buffer;
    std::copy(kMemoryPattern.begin(), kMemoryPattern.end(), buffer);
    io.Bus().Out16(state.ports.memoryAddress, 0);
    io.Bus().OutWords(state.ports.memoryData, buffer, kMemoryTestWords);
    io.Bus().Out16(state.ports.memoryAddress, 0);
    io.Bus().InWords(state.ports.memoryData, buffer, kMemoryTestWords);
    return std::equal(kMemoryPattern.begin(), kMemoryPattern.end(), buffer);
}

// CBC-encrypts the self-test text and decrypts it again, through the whole request path.
std::uint16_t SelfTest(BoardIo &io) {
    io.Bus().DisableInterrupts();
    std::uint8_t *plain = state.buffer;
    std::uint8_t *cipher = state.buffer + kSelfTestBytes;
    std::uint8_t *back = state.buffer + 2 * kSelfTestBytes;
    std::memcpy(plain, kSelfTestText, kSelfTestBytes);

    CRYPTPARAM request{
        plain, cipher, kSelfTestKey, kSelfTestIv, 0, CP_CBC | CP_ENCRYPT, kSelfTestBytes / 8};
    std::uint16_t result = QUADREL(&request);
    if (result == 0) {
        request = {
            cipher, back, kSelfTestKey, kSelfTestIv, 0, CP_CBC | CP_DECRYPT, kSelfTestBytes / 8};
        result = QUADREL(&request);
    }
    if (result == 0 && std::memcmp(back, plain, kSelfTestBytes) != 0)
        result = BOARD_E_SELFTEST;
    io.Bus().EnableInterrupts();
    return result;
}

std::uint16_t InitBoard(BoardIo &io) {
    io.WriteTestArea(kTestPattern.data());
    io.ReadTestArea(state.buffer);
    if (!std::equal(kTestPattern.begin(), kTestPattern.end(), state.buffer))
        return BOARD_E_AREA;

    state.memoryOk = BoardMemoryWorks(io); // else BOARD_E_MEMTEST, which only picks the path

    const std::uint8_t control = io.ReadKeyControl() | kKCtrlEnable;
    io.WriteKeyBytes(kKCtrl, &control, 1);
    io.WriteCipherByte(kCRun, kRunReset);
    io.WriteCipherByte(kCRun, kRunStop);
    if (io.CipherStatus() & kFault)
        return BOARD_E_FAULT;

    io.WriteMarker(kMarker);
    return SelfTest(io);
}

} // namespace
} // namespace quadwin

using namespace quadwin;

extern "C" {

QUADWIN_EXPORT uint16_t INITQUADREL(uint16_t base) {
    if (base == 0)
        return BOARD_E_NOADDR;
    state.initInProgress = 1;
    state.ports = DerivePortTable(base);
    state.memoryOk = false;
    BoardIo io(board::SystemPortBus(), state.ports);
    const std::uint16_t result = InitBoard(io);
    state.initInProgress = 0;
    return result;
}

QUADWIN_EXPORT uint16_t QUADREL(CRYPTPARAM *request) {
    BoardIo io(board::SystemPortBus(), state.ports);
    std::uint16_t result = 0;
    // The marker is written back on return only when the board holds a checked set-up:
    // after a failed initialisation the next request must try again, not trust the board.
    bool boardReady = true;

    if (io.ReadMarker() != kMarker) {
        result = state.initInProgress ? BOARD_E_ACCESS : INITQUADREL(state.ports.base);
        boardReady = result == 0;
    }
    if (result == 0) {
        io.Bus().DisableInterrupts();
        state.input = request->input;
        state.output = request->output;
        state.blockCount = request->blockCount;
        state.mode = request->mode;
        state.slot = request->keySlot & 0x000F;

        io.EnableSlot(state.slot);
        if (!io.LoadKey(state.slot, request->key)) {
            result = BOARD_E_TIMEOUT;
        } else {
            const unsigned chaining = state.mode >> 8 & 0x0F;
            const unsigned direction = state.mode & 0x0F;
            if (chaining >= 1 && chaining <= 3)
                io.WriteCipherBytes(kCIv, request->iv, 8);
            io.WriteCipherByte(kCMode, static_cast<std::uint8_t>(chaining * 16 + direction));
            result = TransferBlocks(io, {state.input, state.output, state.blockCount, state.slot},
                                    state.memoryOk);
        }
    }

    io.DisableSlot(state.slot);
    if (boardReady)
        io.WriteMarker(kMarker);
    io.Bus().EnableInterrupts();
    return result;
}

QUADWIN_EXPORT uint16_t RELEASEQUADREL(void) {
    BoardIo io(board::SystemPortBus(), state.ports);
    std::memset(state.buffer, 0, sizeof state.buffer);
    for (std::uint16_t slot = 0; slot < kKeySlots; ++slot) {
        io.EnableSlot(slot);
        io.LoadKey(slot, state.buffer); // a busy key bank cannot stop the wipe of the others
        io.DisableSlot(slot);
    }
    io.WriteTestArea(state.buffer);
    io.ReadTestArea(state.buffer);
    io.WriteMarker(0);
    io.ClearKeys();
    return 0;
}

QUADWIN_EXPORT uint16_t LIBMAIN(void) {
    return 1;
}

QUADWIN_EXPORT uint16_t WEP(int16_t) {
    return 1;
}

} // extern "C"
