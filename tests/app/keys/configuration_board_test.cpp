// The Configuration releases the board at its end exactly when the board is in use: the
// library here is the one over the test's own bus, so the board's registers can be read.
#include <gtest/gtest.h>

#include <memory>

#include "app/keys/configuration.h"
#include "boardlib/check_values.h"
#include "boardlib/quadrel.h"
#include "tests/app/keys/memory_key_store.h"
#include "tests/boardlib/board_fixture.h"

namespace {

TEST(ConfigurationBoard, DestructionReleasesTheBoardOnlyWhenItIsInUse) {
    for (const std::uint16_t inUse : {0, 1}) {
        SCOPED_TRACE(inUse);
        board::EmulatedBoard &board = testing_des::FreshBoard(0x300);
        ASSERT_EQ(INITQUADREL(0x300), 0);
        const std::uint8_t key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
        std::uint8_t block[8] = {};
        CRYPTPARAM request{block, block, key, nullptr, 7, CP_ECB | CP_ENCRYPT, 1};
        ASSERT_EQ(QUADREL(&request), 0);
        ASSERT_EQ(board.SlotKey(7)[0], key[0]);
        {
            Configuration config("/nonexistent/",
                                 std::make_unique<MemoryKeyStore>(std::make_shared<MemoryImage>()));
            config.boardInUse = inUse;
            config.boardAddress = 0x300;
        }
        EXPECT_EQ(board.Marker() == quadwin::kMarker, inUse == 0);
        EXPECT_EQ(board.SlotKey(7) == board::DesChip::Block{}, inUse == 1);
        EXPECT_TRUE(board::SystemEmulatedBus().InterruptsEnabled());
    }
}

} // namespace
