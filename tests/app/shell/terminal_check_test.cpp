#include <gtest/gtest.h>

#include <string>

#include "app/shell/terminal_check.h"

namespace {

struct TerminalCase {
    bool input;
    bool output;
    int columns;
    int lines;
    const char *contains; // nullptr: the terminal will do
};

TEST(TerminalProblem, NeedsATerminalOfAtLeastEightyByTwentyFive) {
    const TerminalCase cases[] = {
        {true, true, 80, 25, nullptr},
        {true, true, 200, 60, nullptr},
        {false, true, 80, 25, "Standardeingabe ist kein Terminal"},
        {true, false, 80, 25, "Standardausgabe ist kein Terminal"},
        {true, true, 79, 25, "zu klein (79 x 25 Zeichen)"},
        {true, true, 80, 24, "zu klein (80 x 24 Zeichen)"},
        {true, true, 0, 0, "mindestens 80 x 25"},
    };
    for (const TerminalCase &c : cases) {
        const std::string problem = TerminalProblem(c.input, c.output, c.columns, c.lines);
        const std::string what = std::to_string(c.columns) + "x" + std::to_string(c.lines);
        if (!c.contains) {
            EXPECT_EQ(problem, "") << what;
            continue;
        }
        EXPECT_NE(problem.find(c.contains), std::string::npos) << what << ": " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line: " << problem;
    }
}

} // namespace
