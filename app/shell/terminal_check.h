// The check before the terminal display starts: the program needs a real terminal on
// standard input and output, of a type that can place the cursor, at least as large as
// its dialogs (80 x 25).
#ifndef VELM_APP_SHELL_TERMINAL_CHECK_H
#define VELM_APP_SHELL_TERMINAL_CHECK_H

#include <string>

#include "platform/kit/display.h"
#include "platform/kit/terminal_display.h"

inline constexpr int MIN_TERMINAL_COLUMNS = kit::MIN_SCREEN_COLUMNS;
inline constexpr int MIN_TERMINAL_LINES = kit::MIN_SCREEN_LINES;

// The line for a terminal type the display cannot open.
inline constexpr const char *UNKNOWN_TERMINAL_TEXT =
    "Das Terminal läßt sich nicht öffnen (TERM prüfen).";

// Empty when the terminal will do, else a one-line German reason.
std::string TerminalProblem(bool inputIsTerminal, bool outputIsTerminal, kit::TerminalType type,
                            int columns, int lines);

// The same for this process's standard input and output and its TERM.
std::string TerminalProblem();

#endif
