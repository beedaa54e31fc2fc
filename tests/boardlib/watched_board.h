// An emulated board that fails the running test instead of hanging it when a driver polls
// a port without bound: after kPollBudget reads of one port with nothing written between
// them, it reports the overrun and starts answering (its faults and stuck bits cleared),
// so that the driver's loop ends and the test with it.
#ifndef VELM_TESTS_BOARDLIB_WATCHED_BOARD_H
#define VELM_TESTS_BOARDLIB_WATCHED_BOARD_H

#include <gtest/gtest.h>

#include <cstdint>

#include "boardlib/board_io.h"
#include "platform/board/board_map.h"
#include "platform/board/emulated_board.h"

namespace testing_des {

class WatchedBoard final : public board::PortDevice {
  public:
    // Well above the driver's own bound, and above any run of reads a request makes.
    static constexpr std::uint64_t kPollBudget = 4u * quadwin::kStatusPollLimit;

    explicit WatchedBoard(board::BoardFaults faults = {}) : board_(faults) {}

    std::uint8_t Read8(std::uint16_t o) override {
        Watch(o);
        const std::uint8_t v = board_.Read8(o);
        return o == board::kCipherIndexPort ? v | stuckBits : v;
    }
    std::uint16_t Read16(std::uint16_t o) override {
        Watch(o);
        return board_.Read16(o);
    }
    void Write8(std::uint16_t o, std::uint8_t v) override {
        reads_ = 0;
        board_.Write8(o, v);
    }
    void Write16(std::uint16_t o, std::uint16_t v) override {
        reads_ = 0;
        board_.Write16(o, v);
    }

    board::EmulatedBoard board_;
    // Cipher status bits held set while the data still flows, as by a chip that stopped.
    std::uint8_t stuckBits = 0;

  private:
    void Watch(std::uint16_t o) {
        if (o != lastPort_) {
            lastPort_ = o;
            reads_ = 0;
        }
        if (++reads_ != kPollBudget)
            return;
        ADD_FAILURE() << "port offset " << o << " read " << kPollBudget
                      << " times in a row: a status poll has lost its bound";
        board_.SetFaults({});
        stuckBits = 0;
    }

    std::uint16_t lastPort_ = 0xFFFF;
    std::uint64_t reads_ = 0;
};

} // namespace testing_des

#endif
