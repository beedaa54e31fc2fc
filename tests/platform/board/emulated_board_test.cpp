// The emulated board on its own: a board that catches a driver breaking its port
// protocol, and the faults a setting can give it.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "platform/board/emulated_board.h"
#include "tests/platform/board/only_fault.h"

namespace board {
namespace {

// Drives a board register by register, as a driver would.
class BoardDriver {
  public:
    explicit BoardDriver(EmulatedBoard &b) : b_(b) {}
    void Key(std::uint8_t index, std::initializer_list<std::uint8_t> bytes) {
        b_.Write8(kKeyIndexPort, index);
        for (std::uint8_t v : bytes)
            b_.Write8(kKeyDataPort, v);
    }
    void Cipher(std::uint8_t index, std::initializer_list<std::uint8_t> bytes) {
        b_.Write8(kCipherIndexPort, index);
        for (std::uint8_t v : bytes)
            b_.Write8(kCipherDataPort, v);
    }
    void LoadKey(std::uint8_t slot, std::uint8_t fill) {
        Key(kKSel1, {static_cast<std::uint8_t>(slot * 16)});
        Key(kKSel2, {0});
        Key(kKData, {fill, fill, fill, fill, fill, fill, fill, fill});
    }
    void Reset() {
        Key(kKCtrl, {kKCtrlEnable});
        Cipher(kCRun, {kRunReset});
        Cipher(kCRun, {kRunStop});
    }
    // Enables slot 0 with a key and starts an ECB encryption on the stream path.
    void Start() {
        Reset();
        Key(kKMask, {0x01, 0x00});
        LoadKey(0, 0x13);
        Cipher(kCRoute, {kRouteToPort});
        Cipher(kCKSel, {0, 0, 0});
        Cipher(kCMode, {0x00});
        Cipher(kCRun, {kRunStart});
    }
    void WriteBlock() {
        for (int i = 0; i < 4; ++i)
            b_.Write16(kBlockDataPort, 0x1234);
    }
    std::uint8_t Status() { return b_.Read8(kCipherIndexPort); }

  private:
    EmulatedBoard &b_;
};

TEST(EmulatedBoard, FaultBitClearsWithTheResetPulseUnlessFaulty) {
    EmulatedBoard good;
    EXPECT_TRUE(BoardDriver(good).Status() & kFault); // after power-on, until reset
    BoardDriver(good).Reset();
    EXPECT_FALSE(BoardDriver(good).Status() & kFault);

    EmulatedBoard faulty(Only(&BoardFaults::fault));
    BoardDriver(faulty).Reset();
    EXPECT_TRUE(BoardDriver(faulty).Status() & kFault);
}

TEST(EmulatedBoard, KeysLoadOnlyIntoEnabledSlotsAndClearWipesThem) {
    EmulatedBoard board;
    BoardDriver d(board);
    d.LoadKey(2, 0x55);
    EXPECT_EQ(board.SlotKey(2), DesChip::Block{});
    d.Key(kKMask, {0x04, 0x00});
    d.LoadKey(2, 0x55);
    EXPECT_EQ(board.SlotKey(2)[7], 0x55);
    EXPECT_EQ(board.Read8(kKeyIndexPort) & kKeyBusy, kKeyBusy); // busy for a moment
    board.Write8(kKeyIndexPort, kKClear);
    board.Write16(kKeyDataPort, 0);
    board.Write16(kKeyDataPort, 0);
    EXPECT_EQ(board.SlotKey(2), DesChip::Block{});
    EXPECT_EQ(board.ProtocolErrors(), 0u);

    EmulatedBoard locked(Only(&BoardFaults::locked));
    BoardDriver(locked).Key(kKMask, {0xFF, 0xFF});
    EXPECT_EQ(locked.SlotMask(), 0);
}

TEST(EmulatedBoard, CatchesADriverThatDoesNotWaitForThePipeline) {
    EmulatedBoard board;
    BoardDriver d(board);
    d.Start();
    d.WriteBlock();
    board.Read16(kBlockDataPort); // output not ready yet
    EXPECT_EQ(board.ProtocolErrors(), 1u);

    // Three blocks fill input register, cipher stage and output register; a fourth is lost.
    d.Start();
    for (int i = 0; i < 3; ++i)
        d.WriteBlock();
    EXPECT_TRUE(d.Status() & kInputFull);
    d.WriteBlock();
    EXPECT_EQ(board.ProtocolErrors(), 2u);
}

TEST(EmulatedBoard, DeafBoardNeverClearsItsStatusBits) {
    EmulatedBoard board(Only(&BoardFaults::deaf));
    BoardDriver d(board);
    d.Start();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(board.Read8(kKeyIndexPort) & kKeyBusy, kKeyBusy);
        EXPECT_EQ(d.Status() & (kInputFull | kOutputEmpty), kInputFull | kOutputEmpty);
    }
}

TEST(EmulatedBoard, FailingMemoryHasAStuckDataLine) {
    for (const bool failing : {false, true}) {
        BoardFaults faults;
        faults.noMemory = failing;
        EmulatedBoard board(faults);
        board.Write16(kMemoryAddressPort, 0);
        board.Write16(kMemoryDataPort, 0x7F80);
        board.Write16(kMemoryAddressPort, 0);
        EXPECT_EQ(board.Read16(kMemoryDataPort), failing ? 0x7F81 : 0x7F80);
    }
}

} // namespace
} // namespace board
