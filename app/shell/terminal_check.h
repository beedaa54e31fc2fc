// The check before the terminal display starts: the program needs a real terminal on
// standard input and output, at least as large as its dialogs (80 x 25).
#ifndef VELM_APP_SHELL_TERMINAL_CHECK_H
#define VELM_APP_SHELL_TERMINAL_CHECK_H

#include <string>

inline constexpr int MIN_TERMINAL_COLUMNS = 80;
inline constexpr int MIN_TERMINAL_LINES = 25;

// Empty when the terminal will do, else a one-line German reason.
std::string TerminalProblem(bool inputIsTerminal, bool outputIsTerminal, int columns, int lines);

// The same for this process's standard input and output.
std::string TerminalProblem();

#endif
