// The QUADWIN_BOARD setting: a base address and the faults the emulated board shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/board/board_setting.h"
#include "tests/platform/board/only_fault.h"

namespace board {
namespace {

// Feeds setting strings to ParseBoardSetting and compares the base and fault flags that come back.
// Each row pairs a text with its expected result; a row without a base marks a text that must be
// refused, and its faults are not looked at.
struct SettingCase {
    const char *text;
    std::optional<std::uint16_t> base;
    BoardFaults faults;
};

TEST(BoardSetting, ParsesBaseAndFaults) {
    BoardFaults two;
    two.noMemory = two.deaf = true;
    // Refusal is all or nothing: a trailing colon, comma or space voids an otherwise good base.
    // 0xFFE1 fits in 16 bits and is still refused; 0x10300 would pass as 0x300 if it were cut to
    // 16 bits.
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
        // A mismatch ends the test here, so both optionals hold a value where they are
        // dereferenced below.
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

} // namespace
} // namespace board
