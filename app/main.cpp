// velmwin, VELM-Crypt in a terminal: checks that the terminal will do, finds the program
// directory and runs the program on the terminal display. Exit code 0, or 1 when the
// terminal, the program directory or the window file will not do.
#include <cstdio>
#include <memory>
#include <string>

#include "app/shell/program.h"
#include "app/shell/terminal_check.h"
#include "platform/dos/core_dumps.h"
#include "platform/dos/program_directory.h"
#include "platform/kit/terminal_display.h"

int main() {
    dos::SwitchOffCoreDumps();
    const std::string problem = TerminalProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "velmwin: %s\n", problem.c_str());
        return 1;
    }
    const std::string programDirectory = dos::ProgramDirectory();
    if (programDirectory.empty()) {
        std::fprintf(stderr, "velmwin: Das Programmverzeichnis läßt sich nicht bestimmen.\n");
        return 1;
    }
    std::unique_ptr<kit::TerminalDisplay> display = kit::TerminalDisplay::Open();
    if (!display) {
        std::fprintf(stderr, "velmwin: %s\n", UNKNOWN_TERMINAL_TEXT);
        return 1;
    }
    return RunProgram(std::move(display), programDirectory);
}
