/*
 * Names the first obstacle to using the terminal. The overload without arguments gathers the facts
 * from the process; the other judges them without any system call.
 */
#include "app/shell/terminal_check.h"

#include <sys/ioctl.h>
#include <unistd.h>

std::string TerminalProblem(bool inputIsTerminal, bool outputIsTerminal, kit::TerminalType type,
                            int columns, int lines) {
    // The stream tests come first because type and size mean nothing when a stream is no terminal.
    if (!inputIsTerminal)
        return "Die Standardeingabe ist kein Terminal; VELM-Crypt läuft nur in einem Terminal.";
    if (!outputIsTerminal)
        return "Die Standardausgabe ist kein Terminal; VELM-Crypt läuft nur in einem Terminal.";
    if (type == kit::TerminalType::Unknown)
        return UNKNOWN_TERMINAL_TEXT;
    if (type == kit::TerminalType::NoCursorAddressing)
        return "Das Terminal kann den Cursor nicht setzen (TERM prüfen); VELM-Crypt braucht ein "
               "Terminal mit Cursorsteuerung.";
    // One short side is enough: 132 x 24 is refused for its lines.
    if (columns < MIN_TERMINAL_COLUMNS || lines < MIN_TERMINAL_LINES)
        return "Das Terminal ist zu klein (" + std::to_string(columns) + " x " +
               std::to_string(lines) + " Zeichen); VELM-Crypt braucht mindestens " +
               std::to_string(MIN_TERMINAL_COLUMNS) + " x " + std::to_string(MIN_TERMINAL_LINES) +
               ".";
    return {};
}

std::string TerminalProblem() {
    const bool in = ::isatty(STDIN_FILENO) == 1;
    const bool out = ::isatty(STDOUT_FILENO) == 1;
    struct winsize size {};
    // A failed query counts as 0 x 0 and is reported as too small.
    if (out && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        size = {};
    // Usable is only a filler when a stream is no terminal, as that is reported before the type is
    // looked at.
    const kit::TerminalType type =
        in && out ? kit::TerminalDisplay::Probe() : kit::TerminalType::Usable;
    return TerminalProblem(in, out, type, size.ws_col, size.ws_row);
}
