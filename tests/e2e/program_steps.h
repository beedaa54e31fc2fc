// The steps every velmwin end-to-end test takes: setting the first password, logging on,
// ending through the menu, and a program folder whose key file holds the test password.
#ifndef VELM_TESTS_E2E_PROGRAM_STEPS_H
#define VELM_TESTS_E2E_PROGRAM_STEPS_H

#include <string>

#include "tests/e2e/program_rig.h"

namespace e2e {

inline constexpr const char *kPassword = "geheim1";
inline constexpr const char *kExitQuestion = "Wollen Sie das Programm wirklich verlassen ?";
inline constexpr const char *kMainWindowShown = "F10: Menü, F1: Hilfe"; // the default status line

// First run: the new password twice, up to the main window.
void SetUpPassword(TerminalRun &run, const std::string &password = kPassword);
void LogOn(TerminalRun &run, const std::string &password = kPassword);
// Ends the program through Datei / Beenden and Ja; returns the exit code.
int EndThroughMenu(TerminalRun &run);
// A copy whose key file holds kPassword.
void MakeKeyFile(const ProgramFolder &copy, RunOptions options = {});

} // namespace e2e

#endif
