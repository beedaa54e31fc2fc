/*
 * Runs TerminalProblem over a table of standard streams, terminal types and screen sizes, and
 * checks the German text it returns. An empty string means that the terminal will do; otherwise
 * the row gives a fragment that must occur in the text. Rows with two faults at once pin which one
 * is reported: a redirected input comes before an unknown terminal type, and missing cursor
 * addressing before a screen that is too small.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/shell/terminal_check.h"

namespace {

using kit::TerminalType;

struct TerminalCase {
    bool input;
    bool output;
    TerminalType type;
    int columns;
    int lines;
    const char *contains; // nullptr: the terminal will do
};

TEST(TerminalProblem, NeedsATerminalThatPlacesTheCursorOfAtLeastEightyByTwentyFive) {
    const TerminalType usable = TerminalType::Usable;
    const TerminalCase cases[] = {
        {true, true, usable, 80, 25, nullptr},
        {true, true, usable, 200, 60, nullptr},
        {false, true, usable, 80, 25, "Standardeingabe ist kein Terminal"},
        {true, false, usable, 80, 25, "Standardausgabe ist kein Terminal"},
        {true, true, usable, 79, 25, "zu klein (79 x 25 Zeichen)"},
        {true, true, usable, 80, 24, "zu klein (80 x 24 Zeichen)"},
        {true, true, usable, 0, 0, "mindestens 80 x 25"},
        {true, true, TerminalType::Unknown, 80, 25, "läßt sich nicht öffnen (TERM prüfen)"},
        {true, true, TerminalType::NoCursorAddressing, 80, 25, "Cursor nicht setzen"},
        {true, true, TerminalType::NoCursorAddressing, 40, 10, "Cursor nicht setzen"},
        {false, true, TerminalType::Unknown, 80, 25, "Standardeingabe ist kein Terminal"},
    };
    for (const TerminalCase &c : cases) {
        const std::string problem = TerminalProblem(c.input, c.output, c.type, c.columns, c.lines);
        const std::string what = std::to_string(c.columns) + "x" + std::to_string(c.lines);
        if (!c.contains) {
            EXPECT_EQ(problem, "") << what;
            continue;
        }
        EXPECT_NE(problem.find(c.contains), std::string::npos) << what << ": " << problem;
        // find looks through the whole string, so a line break at the very end fails as well.
        EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line: " << problem;
    }
}

} // namespace
