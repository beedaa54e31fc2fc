// The machine's one bus, with the board QUADWIN_BOARD plugs in.
#include <cstdlib>

#include "platform/board/board_setting.h"
#include "platform/board/emulated_board.h"
#include "platform/board/emulated_bus.h"

namespace board {

EmulatedBus &SystemEmulatedBus() {
    static EmulatedBus bus;
    // A static initializer runs once, so later calls neither read the environment again nor
    // replace the board. It must follow bus, which it fills.
    static const bool plugged = [] {
        const char *text = std::getenv("QUADWIN_BOARD");
        if (text == nullptr)
            return false;
        const std::optional<BoardSetting> setting = ParseBoardSetting(text);
        if (!setting)
            return false;
        PlugBoard(bus, setting->base, setting->faults);
        return true;
    }();
    static_cast<void>(plugged);
    return bus;
}

// Going through the function above ensures the board is plugged in whichever of the two is called
// first.
PortBus &SystemPortBus() {
    return SystemEmulatedBus();
}

} // namespace board
