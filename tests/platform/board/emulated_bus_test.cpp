// The emulated bus on its own: open-bus reads, counts and the interrupt flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/board/emulated_board.h"
#include "platform/board/emulated_bus.h"

namespace board {
namespace {

// Checks what accesses to ports without a device return, how the bus counts them, and how the
// interrupt flag follows its calls. Each test builds its own bus, so no counts carry over.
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
    // A block transfer counts once per word, not once per call, and writes count like reads: 1 + 1
    // + 3 + 1 + 3 = 9.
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
    // Disabling does not nest: one enable undoes both calls above, though each of them is counted.
    bus.EnableInterrupts();
    EXPECT_TRUE(bus.InterruptsEnabled());
    EXPECT_EQ(bus.InterruptDisableCount(), 2u);
}

} // namespace
} // namespace board
