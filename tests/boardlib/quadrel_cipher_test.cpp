// One test body for every cipher implementation behind the request block: each must give
// nettle's bytes for ECB and CBC, both directions, in place and not.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "boardlib/quadrel.h"
#include "softcipher/sorvane.h"
#include "tests/boardlib/board_fixture.h"
#include "tests/support/des_reference.h"

namespace {

using namespace testing_des;
using reference::Bytes;
using reference::RandomBytes;

// Sends the same request through the board driver and the software cipher and compares the output
// with the reference. SetUp builds a fresh emulated board at 0x300 for the board entries and
// leaves currentBoard null for the software entry, and that null pointer later switches off the
// board checks. Both board entries call QUADREL; the noMemory fault, set before INITQUADREL runs,
// is what steers one of them to the stream path. The test body then reads the board's block
// counters to confirm which path was taken.
enum class Path { kNone, kMemory, kStream };

struct Cipher {
    const char *name;
    Path path;                          // the board transfer path it must take
    std::uint16_t (*run)(CRYPTPARAM *); // the implementation
};

board::EmulatedBoard *currentBoard = nullptr;

const Cipher kCiphers[] = {
    {"BoardMemory", Path::kMemory, QUADREL},
    {"BoardStream", Path::kStream, QUADREL},
    {"Software", Path::kNone, SORVANE},
};

void PrintTo(const Cipher &c, std::ostream *os) {
    *os << c.name;
}

struct ModeCase {
    const char *name;
    std::uint16_t mode;
};
const ModeCase kModes[] = {
    {"EcbEncrypt", CP_ECB | CP_ENCRYPT},
    {"EcbDecrypt", CP_ECB | CP_DECRYPT},
    {"CbcEncrypt", CP_CBC | CP_ENCRYPT},
    {"CbcDecrypt", CP_CBC | CP_DECRYPT},
};

void PrintTo(const ModeCase &m, std::ostream *os) {
    *os << m.name;
}

using Param = std::tuple<Cipher, ModeCase, std::uint16_t, bool>;

class CipherRequest : public ::testing::TestWithParam<Param> {
  protected:
    void SetUp() override {
        const Cipher &cipher = std::get<0>(GetParam());
        // The pointer outlives a test, so it is cleared first; otherwise a software case would
        // check the board of the case before it.
        currentBoard = nullptr;
        if (cipher.path == Path::kNone)
            return;
        board::BoardFaults faults;
        faults.noMemory = cipher.path == Path::kStream;
        currentBoard = &FreshBoard(0x300, faults);
        ASSERT_EQ(INITQUADREL(0x300), 0);
    }
};

TEST_P(CipherRequest, MatchesNettle) {
    const auto &[cipher, mode, count, inPlace] = GetParam();
    // The seed leaves out the cipher and inPlace, so every implementation gets the same key, IV
    // and data for a given mode and count.
    const std::uint32_t seed = count * 16u + mode.mode;
    const Bytes key = RandomBytes(8, seed);
    const Bytes iv = RandomBytes(8, seed + 1);
    const Bytes in = RandomBytes(8u * count, seed + 2);
    const bool cbc = (mode.mode & 0x0F00) == CP_CBC;

    Bytes source = in;
    // A filler other than zero lets a block that was never written show up as a mismatch.
    Bytes out(in.size(), 0xA5);
    std::uint8_t *target = inPlace ? source.data() : out.data();
    CRYPTPARAM request{source.data(), target, key.data(), cbc ? iv.data() : nullptr, 0,
                       mode.mode,     count};
    // INITQUADREL may already have moved blocks through the board, so the request is measured by
    // the difference and not by the totals.
    const std::uint64_t streamedBefore = currentBoard ? currentBoard->StreamedBlocks() : 0;
    const std::uint64_t memoryBefore = currentBoard ? currentBoard->MemoryBlocks() : 0;

    ASSERT_EQ(cipher.run(&request), 0);

    EXPECT_EQ(inPlace ? source : out, reference::Request(in, key.data(), iv.data(), mode.mode));
    if (!inPlace) {
        EXPECT_EQ(source, in);
    }
    if (currentBoard != nullptr) {
        EXPECT_EQ(currentBoard->ProtocolErrors(), 0u);
        const std::uint64_t streamed = currentBoard->StreamedBlocks() - streamedBefore;
        const std::uint64_t routed = currentBoard->MemoryBlocks() - memoryBefore;
        EXPECT_EQ(streamed, cipher.path == Path::kStream ? count : 0u);
        EXPECT_EQ(routed, cipher.path == Path::kMemory ? count : 0u);
        if (cipher.path == Path::kStream) {
            // One block at a time for 1 and 2 blocks; from 3 on, two kept in the chip while
            // the next goes in.
            EXPECT_EQ(currentBoard->PeakBlocksInChip(), count >= 3 ? 3u : 1u);
        }
        EXPECT_TRUE(board::SystemEmulatedBus().InterruptsEnabled());
        EXPECT_FALSE(currentBoard->Running());
    }
}

// Googletest accepts only letters, digits and underscores here, and names must be unique, for
// example BoardMemory_EcbEncrypt_1_Apart.
std::string ParamName(const ::testing::TestParamInfo<Param> &info) {
    const auto &[cipher, mode, count, inPlace] = info.param;
    return std::string(cipher.name) + "_" + mode.name + "_" + std::to_string(count) +
           (inPlace ? "_InPlace" : "_Apart");
}

// 3 ciphers, 4 modes, 4 counts and 2 placements give 96 cases. Counts 1, 2 and 3 lie on both sides
// of the change in chip use; 4096 blocks are 32768 bytes.
INSTANTIATE_TEST_SUITE_P(AllCiphers, CipherRequest,
                         ::testing::Combine(::testing::ValuesIn(kCiphers),
                                            ::testing::ValuesIn(kModes),
                                            ::testing::Values<std::uint16_t>(1, 2, 3, 4096),
                                            ::testing::Bool()),
                         ParamName);

} // namespace
