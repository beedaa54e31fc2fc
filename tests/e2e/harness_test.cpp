// The harness itself, on a trivial program: start, type, read the screen, exit status.
#include "tests/e2e/tmux_session.h"

#include <gtest/gtest.h>

using namespace e2e;

// Short sh scripts stand in for the program, so a failure here points to the session class and not
// to velmwin. Exit status 3 differs from both success and the -1 of a wait that gave up.
TEST(TmuxHarness, RunsAProgramTypesReadsTheScreenAndTheExitStatus) {
    ProgramCopy copy;
    ASSERT_TRUE(std::filesystem::exists(copy.Dir() / "VELMWIN.DAT"))
        << "a copy of the program directory";
    TmuxSession s({"sh", "-c", "printf 'Name? '; read x; echo \"Hallo $x, $(pwd)\"; exit 3"},
                  copy.Dir());
    ASSERT_TRUE(s.Started());
    ASSERT_TRUE(s.WaitFor("Name?"));
    s.Type("Jörg");
    s.Keys({"Enter"});
    EXPECT_TRUE(s.WaitFor("Hallo Jörg, " + copy.Dir().string())) << s.Screen();
    EXPECT_EQ(s.WaitExit(), 3);
}

TEST(TmuxHarness, BoundedWaitsGiveUp) {
    ProgramCopy copy;
    TmuxSession s({"sh", "-c", "echo bereit; sleep 30"}, copy.Dir());
    ASSERT_TRUE(s.WaitFor("bereit"));
    // The script sleeps 30 seconds after its output, so both 200 ms limits expire while it still
    // runs.
    EXPECT_FALSE(s.WaitFor("nie", std::chrono::milliseconds(200)));
    EXPECT_EQ(s.WaitExit(std::chrono::milliseconds(200)), -1);
}
