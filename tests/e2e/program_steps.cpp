/*
 * Drives the velmwin dialogs by waiting for each prompt before typing, so that no entry is sent
 * ahead of its window; MakeKeyFile chains these steps into one complete run.
 */
#include "tests/e2e/program_steps.h"

#include <gtest/gtest.h>

namespace e2e {

// A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void SetUpPassword(TerminalRun &run, const std::string &password) {
    ASSERT_TRUE(run.WaitFor("Bitte neues Passwort eingeben:"));
    run.Line(password);
    ASSERT_TRUE(run.WaitFor("Bitte neues Passwort bestätigen:"));
    run.Line(password);
}

void LogOn(TerminalRun &run, const std::string &password) {
    ASSERT_TRUE(run.WaitFor("VELM-Crypt Logon"));
    run.Line(password);
}

int EndThroughMenu(TerminalRun &run) {
    run.Keys({"M-d"});
    run.Type("b");
    if (!run.WaitFor(kExitQuestion))
        return -1;
    run.Keys({"M-j"});
    return run.WaitForExit();
}

void MakeKeyFile(const ProgramFolder &copy, RunOptions options) {
    TerminalRun run(copy, options);
    SetUpPassword(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    ASSERT_EQ(EndThroughMenu(run), 0);
    ASSERT_TRUE(copy.Exists("RODURADA.KEY"));
}

} // namespace e2e
