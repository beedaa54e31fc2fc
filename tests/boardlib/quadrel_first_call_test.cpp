// The library as it is after loading, before any INITQUADREL. Each case runs in a fresh
// process, so that no earlier case has initialised the library.
#include <gtest/gtest.h>

#include <cstdlib>

#include "boardlib/check_values.h"
#include "boardlib/quadrel.h"
#include "tests/boardlib/board_fixture.h"
#include "tests/support/des_reference.h"

namespace {

using namespace testing_des;
using reference::Bytes;
using reference::RandomBytes;

// Runs a request over 3 blocks; 0 when it succeeded with nettle's bytes.
int RunRequest() {
    const Bytes key = RandomBytes(8, 1), iv = RandomBytes(8, 2), in = RandomBytes(24, 3);
    Bytes out(in.size());
    CRYPTPARAM request{in.data(), out.data(), key.data(), iv.data(), 0, CP_CBC | CP_ENCRYPT, 3};
    if (QUADREL(&request) != 0)
        return 10;
    if (out != reference::Request(in, key.data(), iv.data(), CP_CBC | CP_ENCRYPT))
        return 11;
    if (!board::SystemEmulatedBus().InterruptsEnabled())
        return 12;
    return 0;
}

int FirstRequestInitialisesAt0x300() {
    board::EmulatedBoard &other = FreshBoard(0x200);
    board::EmulatedBoard &board = board::PlugBoard(board::SystemEmulatedBus(), 0x300);
    if (int failed = RunRequest())
        return failed;
    if (board.Marker() != quadwin::kMarker)
        return 1;
    if (board.StreamedBlocks() + board.MemoryBlocks() != 4 + 4 + 3)
        return 2; // self-test ran
    if (board.MemoryBlocks() == 0)
        return 3; // memory checked: the memory path was chosen
    if (other.Marker() != 0 || other.KeyControl() != board::EmulatedBoard().KeyControl())
        return 4;
    return board.ProtocolErrors() == 0 ? 0 : 5;
}

int BoardStillHoldingTheMarkerIsUsedAsItIs() {
    board::EmulatedBoard &board = FreshBoard(0x300);
    // Left initialised by an earlier run of the program.
    board.Write8(board::kKeyIndexPort, board::kKCtrl);
    board.Write8(board::kKeyDataPort, board.KeyControl() | board::kKCtrlEnable);
    board.Write8(board::kCipherIndexPort, board::kCRun);
    board.Write8(board::kCipherDataPort, board::kRunReset);
    board.Write8(board::kCipherIndexPort, board::kCRun);
    board.Write8(board::kCipherDataPort, board::kRunStop);
    board.Write8(board::kCipherIndexPort, board::kCMark);
    board.Write16(board::kCipherDataPort, static_cast<std::uint16_t>(quadwin::kMarker));
    board.Write16(board::kCipherDataPort, static_cast<std::uint16_t>(quadwin::kMarker >> 16));

    if (board.ProtocolErrors() != 0)
        return 3;
    if (int failed = RunRequest())
        return failed;
    // No initialisation: no self-test, and without a memory check the stream path.
    if (board.StreamedBlocks() != 3 || board.MemoryBlocks() != 0)
        return 1;
    return board.ProtocolErrors() == 0 ? 0 : 2;
}

class FreshLibrary : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FreshLibrary, FirstRequestInitialisesTheBoardAt0x300) {
    EXPECT_EXIT(std::exit(FirstRequestInitialisesAt0x300()), ::testing::ExitedWithCode(0), "");
}

TEST_F(FreshLibrary, BoardThatStillHoldsTheMarkerIsNotInitialised) {
    EXPECT_EXIT(std::exit(BoardStillHoldingTheMarkerIsUsedAsItIs()), ::testing::ExitedWithCode(0),
                "");
}

} // namespace
