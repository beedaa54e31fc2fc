// The board library's result codes and state changes against emulated boards with faults:
// initialisation, re-initialisation through QUADREL, release, key slots and the marker.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "boardlib/check_values.h"
#include "boardlib/quadrel.h"
#include "platform/board/board_map.h"
#include "tests/boardlib/board_fixture.h"
#include "tests/support/des_reference.h"

namespace {

using namespace testing_des;
using board::BoardFaults;
using reference::Bytes;
using reference::RandomBytes;

// Fills output buffers before a request, so that a failed one can be shown to have written
// nothing.
constexpr std::uint8_t kUntouched = 0xA5;

// One CBC request with its own buffers; the output starts as kUntouched bytes.
struct Request {
    // The seeds come from the block count, so 3 blocks use 10, 11 and 12, and two requests of
    // equal size carry the same key, iv and input. `param` points into the vectors of this object:
    // a copy would still point at the buffers of the original, and a vector that gets a new buffer
    // needs its pointer in `param` set again.
    explicit Request(std::uint16_t blocks, std::uint16_t mode = CP_CBC | CP_ENCRYPT,
                     std::uint16_t slot = 0)
        : key(RandomBytes(8, blocks + 7u)), iv(RandomBytes(8, blocks + 8u)),
          in(RandomBytes(8u * blocks, blocks + 9u)),
          out(in.size(), kUntouched), param{in.data(), out.data(), key.data(), iv.data(),
                                            slot,      mode,       blocks} {}

    Bytes Expected() const { return reference::Request(in, key.data(), iv.data(), param.mode); }
    bool Untouched() const { return out == Bytes(in.size(), kUntouched); }

    // Members are initialised in the order of declaration. `out` takes its size from `in`, and
    // `param` takes the addresses of all four, so they must stand before it.
    Bytes key, iv, in, out;
    CRYPTPARAM param;
};

board::EmulatedBus &Bus() {
    return board::SystemEmulatedBus();
}

// A failed ASSERT leaves just this helper; the calling test goes on with its next statement.
void ExpectOkRequest(board::EmulatedBoard &board, std::uint16_t blocks = 3) {
    Request r(blocks);
    ASSERT_EQ(QUADREL(&r.param), 0);
    EXPECT_EQ(r.out, r.Expected());
    EXPECT_EQ(board.ProtocolErrors(), 0u);
}

TEST(InitQuadrel, BaseZeroTouchesNoPortAndChangesNothing) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    ASSERT_EQ(INITQUADREL(0x300), 0);
    // Drops the accesses of the successful initialisation, so the zeros below speak for
    // INITQUADREL(0) alone.
    Bus().ResetCounts();

    EXPECT_EQ(INITQUADREL(0), BOARD_E_NOADDR);
    EXPECT_EQ(Bus().AccessCount(), 0u);
    EXPECT_EQ(Bus().InterruptDisableCount(), 0u);
    EXPECT_TRUE(Bus().InterruptsEnabled());

    // The board at 0x300 stays initialised and in use.
    ExpectOkRequest(board);
    // Had the call stored base 0, the request would have gone to ports where no board answers.
    EXPECT_EQ(Bus().UnansweredCount(), 0u);
}

TEST(InitQuadrel, SetsTheControlBitsAndKeepsTheOthers) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    const std::uint8_t before = board.KeyControl();
    ASSERT_EQ(INITQUADREL(0x300), 0);
    // The two top bits are set and the lower six must read as they did before the initialisation.
    EXPECT_EQ(board.KeyControl(), before | 0xC0);
    EXPECT_EQ(board.Marker(), quadwin::kMarker);
    EXPECT_EQ(board.SlotMask(), 0); // the self-test's slot is disabled again
    EXPECT_EQ(board.ProtocolErrors(), 0u);
}

// What INITQUADREL and a following QUADREL give on each kind of board.
struct BoardCase {
    const char *name;
    std::uint16_t plugBase; // where the board sits; INITQUADREL always asks at 0x300
    BoardFaults faults;
    std::uint16_t initResult;
    bool markerAfterInit;
    std::uint16_t requestResult;
};

// The order of the flags matters, as the table passes bare values: Faults(true, false, true,
// false, false) is a board whose memory fails and whose DES results are wrong.
BoardFaults Faults(bool noMemory, bool fault, bool wrongDes, bool locked, bool deaf) {
    BoardFaults f;
    f.noMemory = noMemory;
    f.fault = fault;
    f.wrongDes = wrongDes;
    f.locked = locked;
    f.deaf = deaf;
    return f;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoardCase. Failures then show the name of the case instead of its raw bytes.
void PrintTo(const BoardCase &c, std::ostream *os) {
    *os << c.name;
}

class BoardKinds : public ::testing::TestWithParam<BoardCase> {};

TEST_P(BoardKinds, InitAndRequestResults) {
    const BoardCase &c = GetParam();
    board::EmulatedBoard &board = FreshBoard(c.plugBase, c.faults);

    EXPECT_EQ(INITQUADREL(0x300), c.initResult);
    EXPECT_TRUE(Bus().InterruptsEnabled());
    EXPECT_EQ(board.Marker() == quadwin::kMarker, c.markerAfterInit);
    // The chip must be stopped after a failed initialisation too, not just after a good one.
    EXPECT_FALSE(board.Running());

    // Twice: a request after a failed one gets the same answer (for a board without the
    // marker: it initialises again rather than trusting the board, and is not refused as a
    // nested initialisation).
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Request r(5);
        // A request goes through board memory or through the stream, depending on the board, so
        // the sum covers both paths. When the request fails, the sum must not move: neither the
        // request nor the repeated initialisation may get as far as a block.
        const std::uint64_t blocksBefore = board.StreamedBlocks() + board.MemoryBlocks();
        EXPECT_EQ(QUADREL(&r.param), c.requestResult);
        EXPECT_TRUE(Bus().InterruptsEnabled());
        if (c.requestResult != 0) {
            EXPECT_TRUE(r.Untouched());
            EXPECT_EQ(board.StreamedBlocks() + board.MemoryBlocks(), blocksBefore);
        } else if (!c.faults.wrongDes) {
            EXPECT_EQ(r.out, r.Expected());
        } else {
            // The marker is on the board after a failed self-test, so requests go ahead.
            EXPECT_NE(r.out, r.Expected());
        }
    }
    EXPECT_EQ(board.ProtocolErrors(), 0u);
}

// The rows ending in Stream add failing memory to the fault before them, which sends the blocks
// down the stream path; a wrong result or a timeout must be reported alike on both paths. The
// marker does not mean success: Locked and Deaf boards carry it after a failed initialisation, and
// their requests still fail with the same code.
const BoardCase kBoardCases[] = {
    {"Working", 0x300, {}, 0, true, 0},
    {"NoBoardAtTheAddress", 0x320, {}, BOARD_E_AREA, false, BOARD_E_AREA},
    {"MemoryFails", 0x300, Faults(true, false, false, false, false), 0, true, 0},
    {"Fault", 0x300, Faults(false, true, false, false, false), BOARD_E_FAULT, false, BOARD_E_FAULT},
    {"WrongDes", 0x300, Faults(false, false, true, false, false), BOARD_E_SELFTEST, true, 0},
    {"WrongDesStream", 0x300, Faults(true, false, true, false, false), BOARD_E_SELFTEST, true, 0},
    {"Locked", 0x300, Faults(false, false, false, true, false), BOARD_E_LOCKED, true,
     BOARD_E_LOCKED},
    {"Deaf", 0x300, Faults(false, false, false, false, true), BOARD_E_TIMEOUT, true,
     BOARD_E_TIMEOUT},
    {"DeafStream", 0x300, Faults(true, false, false, false, true), BOARD_E_TIMEOUT, true,
     BOARD_E_TIMEOUT},
};

// The names become part of the test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, BoardKinds, ::testing::ValuesIn(kBoardCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InitQuadrel, BoardWithFailingMemoryUsesTheStreamPath) {
    board::EmulatedBoard &board = FreshBoard(0x300, Faults(true, false, false, false, false));
    ASSERT_EQ(INITQUADREL(0x300), 0);
    ExpectOkRequest(board, 7);
    EXPECT_EQ(board.MemoryBlocks(), 0u);
    EXPECT_EQ(board.StreamedBlocks(), 4u + 4u + 7u); // self-test encryption, decryption, request
}

TEST(InitQuadrel, FailedInitKeepsTheNewBase) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    ASSERT_EQ(INITQUADREL(0x300), 0);
    // Nothing is plugged in at 0x200, so this fails, but the library goes on with the new base.
    ASSERT_EQ(INITQUADREL(0x200), BOARD_E_AREA);

    // The request asks at 0x200 and initialises there, not at the working board.
    Request r(2);
    EXPECT_EQ(QUADREL(&r.param), BOARD_E_AREA);
    EXPECT_TRUE(r.Untouched());
    // The 8 blocks are the self-test of the first initialisation, 4 encrypted and 4 decrypted. A
    // higher count would mean that the request had reached the board at 0x300 after all.
    EXPECT_EQ(board.StreamedBlocks() + board.MemoryBlocks(), 8u);

    ASSERT_EQ(INITQUADREL(0x300), 0);
    ExpectOkRequest(board);
}

TEST(Quadrel, BoardThatLostItsMarkerIsInitialisedAgainAtTheStoredBase) {
    board::EmulatedBoard &board = FreshBoard(0x220);
    ASSERT_EQ(INITQUADREL(0x220), 0);
    // Takes the marker away behind the library's back; its own stored base is still 0x220.
    board.PowerCycle();
    ASSERT_NE(board.Marker(), quadwin::kMarker);
    Bus().ResetCounts();

    ExpectOkRequest(board, 4096);
    EXPECT_EQ(board.Marker(), quadwin::kMarker);
    EXPECT_EQ(board.KeyControl() & 0xC0, 0xC0);
    // An initialisation at any base without a board, such as 0x300 here, would show up as
    // unanswered accesses.
    EXPECT_EQ(Bus().UnansweredCount(), 0u);
    EXPECT_TRUE(Bus().InterruptsEnabled());
}

TEST(Quadrel, LargestRequestFitsInBoardMemory) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    ASSERT_EQ(INITQUADREL(0x300), 0);
    // The self-test has already passed blocks through the memory, so the request is measured as a
    // difference.
    const std::uint64_t before = board.MemoryBlocks();
    ExpectOkRequest(board, 8191);
    // 8191 blocks are 65,528 bytes, 8 short of 64 KiB. The full count here shows that no part of
    // the request was streamed instead.
    EXPECT_EQ(board.MemoryBlocks() - before, 8191u);
}

TEST(Quadrel, HighKeySlotsUseTheLowFourBits) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    ASSERT_EQ(INITQUADREL(0x300), 0);
    // Masked with 15, these use slots 5, 0, 5 and 15; the request is accepted even with 0xFFFF.
    for (const std::uint16_t keySlot :
         {std::uint16_t{5}, std::uint16_t{16}, std::uint16_t{21}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(keySlot);
        Request r(3, CP_CBC | CP_DECRYPT, keySlot);
        ASSERT_EQ(QUADREL(&r.param), 0);
        EXPECT_EQ(r.out, r.Expected());
        const board::DesChip::Block loaded = board.SlotKey(keySlot & 15);
        EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), r.key.begin()));
        EXPECT_EQ(board.SlotMask(), 0); // enabled for the request only
    }
    EXPECT_EQ(board.ProtocolErrors(), 0u);
}

TEST(Quadrel, WeakAndParityVariedKeysAreOrdinaryKeys) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    ASSERT_EQ(INITQUADREL(0x300), 0);
    // Bytes of 0x01 and of 0xFE are two of the weak keys of DES. In the last key each byte has an
    // even number of set bits, where the standard form has odd parity. The library must neither
    // refuse such keys nor correct them.
    const Bytes keys[] = {Bytes(8, 0x00),
                          Bytes(8, 0x01),
                          Bytes(8, 0xFE),
                          {0x00, 0x22, 0x44, 0x66, 0x88, 0xAA, 0xCC, 0xEE}};
    for (const Bytes &key : keys) {
        for (const std::uint16_t mode : {CP_ECB | CP_ENCRYPT, CP_CBC | CP_DECRYPT}) {
            Request r(9, static_cast<std::uint16_t>(mode));
            r.key = key;
            // The assignment may have given the vector another buffer, so the pointer taken in the
            // constructor is renewed.
            r.param.key = r.key.data();
            ASSERT_EQ(QUADREL(&r.param), 0);
            EXPECT_EQ(r.out, r.Expected());
        }
    }
    EXPECT_EQ(board.ProtocolErrors(), 0u);
}

TEST(Quadrel, ChainingNibblesOtherThanOneRunAsEcb) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    ASSERT_EQ(INITQUADREL(0x300), 0);
    // The chaining nibbles are 2, 3, 15 and 0. In 0x0F05 the low nibble is 5, which decrypts; in
    // 0x00F0 the bits set lie in neither nibble that counts, so it encrypts as plain ECB.
    for (const std::uint16_t mode : {0x0200, 0x0300, 0x0F05, 0x00F0}) {
        SCOPED_TRACE(mode);
        Request r(3, mode);
        ASSERT_EQ(QUADREL(&r.param), 0);
        // The request does carry an iv. The expected bytes are worked out without one, so a
        // library that chained with it would fail here.
        EXPECT_EQ(r.out, reference::Request(r.in, r.key.data(), nullptr, mode & 0x000F));
    }
    EXPECT_EQ(board.ProtocolErrors(), 0u);
}

TEST(ReleaseQuadrel, WipesKeysTestAreaAndMarkerAndTheNextRequestInitialises) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    ASSERT_EQ(INITQUADREL(0x300), 0);
    Request first(2, CP_ECB | CP_ENCRYPT, 3);
    ASSERT_EQ(QUADREL(&first.param), 0);
    // Shows that there is a key to wipe; otherwise the zero slots after the release would prove
    // nothing.
    ASSERT_NE(board.SlotKey(3), board::DesChip::Block{});
    // The count so far, from the initialisation and the request; the release must not add to it.
    const std::uint64_t disables = Bus().InterruptDisableCount();

    EXPECT_EQ(RELEASEQUADREL(), 0);
    EXPECT_EQ(Bus().InterruptDisableCount(), disables); // interrupts stay enabled
    EXPECT_TRUE(Bus().InterruptsEnabled());
    for (std::size_t slot = 0; slot < board::kKeySlots; ++slot) {
        EXPECT_EQ(board.SlotKey(slot), board::DesChip::Block{}) << slot;
    }
    EXPECT_TRUE(std::all_of(board.TestArea(), board.TestArea() + board::kTestAreaSize,
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(board.Marker(), 0u);
    EXPECT_EQ(board.SlotMask(), 0);

    ExpectOkRequest(board);
    EXPECT_EQ(board.Marker(), quadwin::kMarker);
    // The release cleared the test area, so the pattern can be back only through a new
    // initialisation, which the request started by itself.
    EXPECT_TRUE(
        std::equal(quadwin::kTestPattern.begin(), quadwin::kTestPattern.end(), board.TestArea()));
}

TEST(ReleaseQuadrel, FailingReinitialisationReturnsItsCodeAndProcessesNoBlock) {
    board::EmulatedBoard &board = FreshBoard(0x300);
    ASSERT_EQ(INITQUADREL(0x300), 0);
    ASSERT_EQ(RELEASEQUADREL(), 0);
    // Set after the release: the board worked until then, and the fault is first met by the
    // initialisation inside the next request.
    board.SetFaults(Faults(false, true, false, false, false));
    const std::uint64_t blocks = board.StreamedBlocks() + board.MemoryBlocks();

    // The second round shows that a failed initialisation leaves nothing behind that would let the
    // next request through or change its code.
    for (int round = 0; round < 2; ++round) {
        Request r(4096);
        EXPECT_EQ(QUADREL(&r.param), BOARD_E_FAULT);
        EXPECT_TRUE(r.Untouched());
        EXPECT_TRUE(Bus().InterruptsEnabled());
    }
    EXPECT_EQ(board.StreamedBlocks() + board.MemoryBlocks(), blocks);
    EXPECT_NE(board.Marker(), quadwin::kMarker);

    // Repaired, the board is taken into use by the next request.
    board.SetFaults({});
    ExpectOkRequest(board);
}

TEST(ReleaseQuadrel, ReleaseOfABoardThatNeverAnswersEnds) {
    board::EmulatedBoard &board = FreshBoard(0x300, Faults(false, false, false, false, true));
    EXPECT_EQ(INITQUADREL(0x300), BOARD_E_TIMEOUT);
    EXPECT_EQ(RELEASEQUADREL(), 0);
    // The failed initialisation had left its marker on this kind of board, so the release has to
    // clear it even though the chip gives no answer.
    EXPECT_EQ(board.Marker(), 0u);
    EXPECT_TRUE(Bus().InterruptsEnabled());
}

// A board whose marker register does not hold what is written to it.
class ForgetfulMarkerBoard final : public board::PortDevice {
  public:
    std::uint8_t Read8(std::uint16_t o) override { return board_.Read8(o); }
    std::uint16_t Read16(std::uint16_t o) override { return board_.Read16(o); }
    void Write8(std::uint16_t o, std::uint8_t v) override {
        // A write to the data port goes to the register chosen last through the index port, so the
        // choice is noted here before it is passed on.
        if (o == board::kCipherIndexPort)
            cipherIndex_ = v;
        board_.Write8(o, v);
    }
    void Write16(std::uint16_t o, std::uint16_t v) override {
        // Just the marker is replaced by 0. Writes to the other registers go through unchanged,
        // and the inner board still sees each access, so its count of protocol errors stays
        // meaningful.
        if (o == board::kCipherDataPort && cipherIndex_ == board::kCMark)
            v = 0;
        board_.Write16(o, v);
    }
    board::EmulatedBoard board_;

  private:
    std::uint8_t cipherIndex_ = 0;
};

TEST(Quadrel, MarkerMissingDuringInitialisationIsAnAccessError) {
    Bus().UnplugAll();
    // The bus owns the board. The cast holds because Plug returns the very device handed to it,
    // and the reference is good until the next UnplugAll.
    auto &device = static_cast<ForgetfulMarkerBoard &>(
        Bus().Plug(0x300, board::kPortSpan, std::make_unique<ForgetfulMarkerBoard>()));

    EXPECT_EQ(INITQUADREL(0x300), BOARD_E_ACCESS);
    EXPECT_TRUE(Bus().InterruptsEnabled());
    // The marker is missed before the self-test has sent a block to the chip.
    EXPECT_EQ(device.board_.StreamedBlocks() + device.board_.MemoryBlocks(), 0u);

    // Outside an initialisation the missing marker starts one, which fails the same way.
    Request r(3);
    EXPECT_EQ(QUADREL(&r.param), BOARD_E_ACCESS);
    EXPECT_TRUE(r.Untouched());
    EXPECT_TRUE(Bus().InterruptsEnabled());
    EXPECT_EQ(device.board_.ProtocolErrors(), 0u);
}

// Every status poll of the stream path gives up with BOARD_E_TIMEOUT: before the first
// input, and before an output of the unpipelined and of the pipelined form. The chip is
// stopped, interrupts are on, and the board serves the next request once it answers.
TEST(Quadrel, StreamPathGivesUpOnAChipThatStopsAnswering) {
    // `stuck` is the status bits that stay set and `blocks` the size of the request; the sizes
    // differ because short and long requests take different forms of the stream path.
    struct Case {
        std::uint8_t stuck;
        std::uint16_t blocks;
    } cases[] = {
        {board::kInputFull, 1},   {board::kInputFull, 3},   {board::kOutputEmpty, 1},
        {board::kOutputEmpty, 2}, {board::kOutputEmpty, 3}, {board::kOutputEmpty, 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << int(c.stuck) << ", " << c.blocks);
        Bus().UnplugAll();
        // Once stalled, the chip keeps the given status bits set while the data still flows.
        auto &device = static_cast<WatchedBoard &>(
            Bus().Plug(0x300, board::kPortSpan,
                       std::make_unique<WatchedBoard>(Faults(true, false, false, false, false))));
        // Runs with no bits stuck yet, so the self-test passes and the timeout below comes from
        // the request itself.
        ASSERT_EQ(INITQUADREL(0x300), 0);

        device.stuckBits = c.stuck;
        Request r(c.blocks);
        EXPECT_EQ(QUADREL(&r.param), BOARD_E_TIMEOUT);
        EXPECT_TRUE(Bus().InterruptsEnabled());
        EXPECT_FALSE(device.board_.Running());
        EXPECT_EQ(device.board_.SlotMask(), 0);
        // The marker stays after a timeout, so the board still counts as initialised.
        EXPECT_EQ(device.board_.Marker(), quadwin::kMarker);

        device.stuckBits = 0;
        // Has the same key, iv and input as the failed request, since the seeds depend on the
        // block count, so a right result shows that nothing of the broken run is left in the chip.
        Request next(c.blocks);
        ASSERT_EQ(QUADREL(&next.param), 0);
        EXPECT_EQ(next.out, next.Expected());
        EXPECT_EQ(device.board_.ProtocolErrors(), 0u);
    }
}

} // namespace
