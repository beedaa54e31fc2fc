// The terminal database's word on TERM, asked before curses takes the terminal over.
#include "platform/kit/terminal_display.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace kit {

TerminalType TerminalDisplay::Probe() {
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK)
        return TerminalType::Unknown;
    const char *address = tigetstr("cup");
    const bool addressable = address && address != reinterpret_cast<char *>(-1);
    del_curterm(cur_term);
    return addressable ? TerminalType::Usable : TerminalType::NoCursorAddressing;
}

} // namespace kit
