// The setting that plugs an emulated board into the bus, as QUADWIN_BOARD gives it: a base
// address ("0x300", or decimal) and, after a colon, faults separated by commas.
#ifndef VELM_PLATFORM_BOARD_BOARD_SETTING_H
#define VELM_PLATFORM_BOARD_BOARD_SETTING_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace board {

struct BoardFaults {
    bool noMemory = false; // "nomemory": board memory fails its test
    bool fault = false;    // "fault": cipher status bit 7 stays set
    bool wrongDes = false; // "selftest": the chip computes wrong DES
    bool locked = false;   // "locked": no key slot is ever enabled
    bool deaf = false;     // "deaf": the status bits never clear
};

struct BoardSetting {
    std::uint16_t base = 0;
    BoardFaults faults;
};

// Empty for a base of 0 or above 0xFFE0, trailing junk or an unknown fault name.
std::optional<BoardSetting> ParseBoardSetting(std::string_view text);

} // namespace board

#endif
