// Boards plugged into the board library's own bus, for tests that link the library's code.
#ifndef VELM_TESTS_BOARDLIB_BOARD_FIXTURE_H
#define VELM_TESTS_BOARDLIB_BOARD_FIXTURE_H

#include <cstdint>

#include "platform/board/emulated_board.h"

namespace testing_des {

// Takes every device off the library's bus, plugs in a new board and zeroes the counts.
inline board::EmulatedBoard &FreshBoard(std::uint16_t base = 0x300,
                                        board::BoardFaults faults = {}) {
    board::EmulatedBus &bus = board::SystemEmulatedBus();
    bus.UnplugAll();
    bus.ResetCounts();
    return board::PlugBoard(bus, base, faults);
}

} // namespace testing_des

#endif
