// The emulated bus and board on their own: open-bus reads, counts and the interrupt flag,
// the QUADWIN_BOARD setting, and a board that catches a driver breaking its port protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/board/board_setting.h"
#include "platform/board/emulated_board.h"
#include "platform/board/emulated_bus.h"

namespace board {
namespace {

TEST(EmulatedBus, PortsWithoutADeviceReadAllOnesAndAreCounted) {
    EmulatedBus bus;
    PlugBoard(bus, 0x300);
    EXPECT_EQ(bus.In8(0x2FF), 0xFF);
    EXPECT_EQ(bus.In16(0x320), 0xFFFF);
    std::uint8_t words[6] = {};
    bus.InWords(0x200, words, 3);
    EXPECT_EQ(std::count(words, words + 6, 0xFF), 6);
    bus.Out8(0x201, 1);
    bus.OutWords(0x218, words, 3);
    EXPECT_EQ(bus.AccessCount(), 1u + 1u + 3u + 1u + 3u);
    EXPECT_EQ(bus.UnansweredCount(), bus.AccessCount());

    bus.In8(0x300 + kKeyIndexPort); // the board answers its own ports
    EXPECT_EQ(bus.UnansweredCount(), bus.AccessCount() - 1);
    bus.Unplug(0x300);
    EXPECT_EQ(bus.In8(0x300 + kKeyIndexPort), 0xFF);
}

TEST(EmulatedBus, KeepsTheInterruptFlag) {
    EmulatedBus bus;
    EXPECT_TRUE(bus.InterruptsEnabled());
    bus.DisableInterrupts();
    bus.DisableInterrupts();
    EXPECT_FALSE(bus.InterruptsEnabled());
    bus.EnableInterrupts();
    EXPECT_TRUE(bus.InterruptsEnabled());
    EXPECT_EQ(bus.InterruptDisableCount(), 2u);
}

struct SettingCase {
    const char *text;
    std::optional<std::uint16_t> base;
    BoardFaults faults;
};

BoardFaults Only(bool BoardFaults::*flag) {
    BoardFaults f;
    f.*flag = true;
    return f;
}

TEST(BoardSetting, ParsesBaseAndFaults) {
    BoardFaults two;
    two.noMemory = two.deaf = true;
    const SettingCase cases[] = {
        {"0x300", 0x300, {}},
        {"0X220", 0x220, {}},
        {"512", 0x200, {}},
        {"0x300:nomemory", 0x300, Only(&BoardFaults::noMemory)},
        {"0x300:fault", 0x300, Only(&BoardFaults::fault)},
        {"0x300:selftest", 0x300, Only(&BoardFaults::wrongDes)},
        {"0x300:locked", 0x300, Only(&BoardFaults::locked)},
        {"0x300:deaf", 0x300, Only(&BoardFaults::deaf)},
        {"0x320:nomemory,deaf", 0x320, two},
        {"", std::nullopt, {}},
        {"0", std::nullopt, {}},
        {"0x", std::nullopt, {}},
        {"0x300:", std::nullopt, {}},
        {"0x300:deaf,", std::nullopt, {}},
        {"0x300:Deaf", std::nullopt, {}},
        {"0x300 ", std::nullopt, {}},
        {"-0x300", std::nullopt, {}},
        {"0xFFE1", std::nullopt, {}},
        {"0x10300", std::nullopt, {}},
    };
    for (const SettingCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<BoardSetting> s = ParseBoardSetting(c.text);
        ASSERT_EQ(s.has_value(), c.base.has_value());
        if (!s)
            continue;
        EXPECT_EQ(s->base, *c.base);
        EXPECT_EQ(s->faults.noMemory, c.faults.noMemory);
        EXPECT_EQ(s->faults.fault, c.faults.fault);
        EXPECT_EQ(s->faults.wrongDes, c.faults.wrongDes);
        EXPECT_EQ(s->faults.locked, c.faults.locked);
        EXPECT_EQ(s->faults.deaf, c.faults.deaf);
    }
}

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
