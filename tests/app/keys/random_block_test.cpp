/*
 * Checks the random source by its properties, as no fixed values can be expected: the range of a
 * draw, independence from the seed, and the spread of byte values.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/keys/random_block.h"

namespace {

TEST(RandomDraw, FifteenBitsAndEveryBitMoves) {
    // A bit stuck at 0 would be missing from the OR, a bit stuck at 1 would survive in the AND.
    int orOfDraws = 0, andOfDraws = 0x7FFF;
    for (int i = 0; i < 2000; ++i) {
        int d = RandomDraw();
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 32767);
        orOfDraws |= d;
        andOfDraws &= d;
    }
    EXPECT_EQ(orOfDraws, 0x7FFF);
    EXPECT_EQ(andOfDraws, 0);
}

TEST(RandomBlock, DoesNotDependOnTheSeed) {
    std::set<std::string> blocks;
    for (int i = 0; i < 16; ++i) {
        SeedRandomGenerator(12345);
        std::uint8_t b[8];
        RandomBlock(b);
        blocks.insert(std::string(reinterpret_cast<char *>(b), 8));
    }
    EXPECT_EQ(blocks.size(), 16u);
}

TEST(RandomBytes, CoversEveryByteValue) {
    std::uint8_t bytes[8192];
    RandomBytes(bytes, sizeof bytes);
    std::set<int> seen(bytes, bytes + sizeof bytes);
    // With 8192 even draws, a given value is missing with a chance of about e^-32.
    EXPECT_EQ(seen.size(), 256u);
}

} // namespace
