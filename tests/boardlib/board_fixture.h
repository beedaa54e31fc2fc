// Boards plugged into the board library's own bus, for tests that link the library's code.
#ifndef VELM_TESTS_BOARDLIB_BOARD_FIXTURE_H
#define VELM_TESTS_BOARDLIB_BOARD_FIXTURE_H

#include <cstdint>
#include <memory>

#include "platform/board/emulated_board.h"
#include "tests/boardlib/watched_board.h"

namespace testing_des {

// Takes every device off the library's bus, plugs in a new board (watched for polls
// without bound) and zeroes the counts.
inline board::EmulatedBoard &FreshBoard(std::uint16_t base = 0x300,
                                        board::BoardFaults faults = {}) {
    board::EmulatedBus &bus = board::SystemEmulatedBus();
    bus.UnplugAll();
    bus.ResetCounts();
    auto &watched = static_cast<WatchedBoard &>(
        bus.Plug(base, board::kPortSpan, std::make_unique<WatchedBoard>(faults)));
    return watched.board_;
}

} // namespace testing_des

#endif
