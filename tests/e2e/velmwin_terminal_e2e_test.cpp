// velmwin in real terminals: terminal types it refuses, size changes while it runs, and
// keys whatever encoding or pace the link gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/shell/status_line.h"
#include "platform/kit/display.h"
#include "tests/e2e/program_rig.h"
#include "tests/e2e/program_steps.h"

namespace {

using e2e::EndThroughMenu;
using e2e::kExitQuestion;
using e2e::kMainWindowShown;
using e2e::LogOn;
using e2e::MakeKeyFile;
using e2e::ProgramFolder;
using e2e::RunOptions;
using e2e::TerminalRun;

constexpr const char *kLogonTitle = "VELM-Crypt Logon";

RunOptions Size(int columns, int lines) {
    RunOptions options;
    options.columns = columns;
    options.lines = lines;
    return options;
}

// Logged on, with the password change's logon dialog open and "abc" typed into it.
void OpenDialogWithText(TerminalRun &run) {
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    run.Keys({"M-s"});
    run.Type("p");
    ASSERT_TRUE(run.WaitFor(kLogonTitle));
    run.Type("abc");
    ASSERT_TRUE(run.WaitFor("***"));
}

// The screen of a fresh start at that size, in the same state.
std::string FreshScreen(const ProgramFolder &copy, int columns, int lines) {
    TerminalRun run(copy, Size(columns, lines));
    OpenDialogWithText(run);
    const std::string screen = run.Screen();
    run.Keys({"Escape"});
    EXPECT_TRUE(run.WaitForGone(kLogonTitle));
    EXPECT_EQ(EndThroughMenu(run), 0);
    return screen;
}

TEST(Terminal, StandardInputThatIsNoTerminalEndsWithOneLineAndCodeOne) {
    ProgramFolder copy;
    RunOptions options;
    options.stdinFrom = "/dev/null";
    TerminalRun run(copy, options);
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_EQ(run.ErrorOutput(), "velmwin: Die Standardeingabe ist kein Terminal; VELM-Crypt läuft "
                                 "nur in einem Terminal.\n");
}

TEST(Terminal, ATerminalTooSmallForTheDialogsEndsWithOneLineAndCodeOne) {
    ProgramFolder copy;
    RunOptions options;
    options.columns = 60;
    options.lines = 20;
    TerminalRun run(copy, options);
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_EQ(run.ErrorOutput(),
              "velmwin: Das Terminal ist zu klein (60 x 20 Zeichen); VELM-Crypt braucht "
              "mindestens 80 x 25.\n");
}

TEST(Terminal, AnUnknownTerminalTypeEndsWithOneLineAndCodeOne) {
    ProgramFolder copy;
    RunOptions options;
    options.environment = {"TERM=no-such-terminal"};
    TerminalRun run(copy, options);
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_EQ(run.ErrorOutput(), "velmwin: Das Terminal läßt sich nicht öffnen (TERM prüfen).\n");
}

TEST(Terminal, ATerminalThatCannotPlaceTheCursorEndsWithOneLineAndCodeOne) {
    ProgramFolder copy;
    RunOptions options;
    options.environment = {"TERM=dumb"};
    TerminalRun run(copy, options);
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_EQ(run.ErrorOutput(), "velmwin: Das Terminal kann den Cursor nicht setzen (TERM "
                                 "prüfen); VELM-Crypt braucht ein Terminal mit Cursorsteuerung.\n");
}

TEST(Resize, ShrinkingAndGrowingShowWhatAFreshStartAtThatSizeShows) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    const std::string at100 = FreshScreen(copy, 100, 30);
    const std::string at80 = FreshScreen(copy, 80, 25);
    TerminalRun run(copy, Size(120, 40));
    OpenDialogWithText(run);
    run.Resize(100, 30);
    EXPECT_TRUE(run.WaitForScreen(at100));
    run.Resize(80, 25);
    EXPECT_TRUE(run.WaitForScreen(at80));
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone(kLogonTitle));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

TEST(Resize, BelowEightyByTwentyFiveANoticeStandsInUntilTheDialogReturnsAsItWas) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    TerminalRun run(copy);
    OpenDialogWithText(run);
    const std::string before = run.Screen();
    run.Resize(70, 20);
    ASSERT_TRUE(run.WaitFor(kit::SCREEN_TOO_SMALL_TEXT));
    EXPECT_EQ(run.Screen().find(kLogonTitle), std::string::npos);
    // Keys typed meanwhile do nothing: no more text, no Esc, no Enter.
    run.Type("xyz");
    run.Keys({"Escape", "Enter", "M-a"});
    // curses reports a size change before input already waiting: give the keys time to
    // be read while the terminal is still small.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_NE(run.Screen().find(kit::SCREEN_TOO_SMALL_TEXT), std::string::npos);
    run.Resize(80, 25);
    EXPECT_TRUE(run.WaitForScreen(before));
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone(kLogonTitle));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

// A cursor key in the encoding the terminfo entry does not name (tmux's is ESC O B), in
// the one it names, and split by a slow link: each moves in the open menu, and none
// leaves "B" (the hot letter of Beenden) behind.
TEST(Keys, CursorKeysInBothEncodingsAndSplitMoveInTheMenu) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    TerminalRun run(copy);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    run.Keys({"F10"});
    ASSERT_TRUE(run.WaitFor("Dateien verschlüsseln"));
    run.Bytes("\x1b[B");
    ASSERT_TRUE(run.WaitFor("Dateien entschlüsseln"));
    run.Bytes("\x1bOB");
    ASSERT_TRUE(run.WaitFor("Programm verlassen"));
    run.Bytes("\x1b[");
    std::this_thread::sleep_for(std::chrono::milliseconds(120)); // the link stalls
    run.Bytes("A");
    ASSERT_TRUE(run.WaitFor("Dateien entschlüsseln"));
    run.Bytes("\x1bO");
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    run.Bytes("A");
    ASSERT_TRUE(run.WaitFor("Dateien verschlüsseln"));
    run.Bytes("\x1b[200~"); // unknown: dropped whole
    run.Bytes("\x1b[B");
    ASSERT_TRUE(run.WaitFor("Dateien entschlüsseln"));
    EXPECT_EQ(run.Screen().find(kExitQuestion), std::string::npos) << run.Screen();
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    EXPECT_EQ(run.Screen().find(kExitQuestion), std::string::npos) << run.Screen();
    EXPECT_EQ(EndThroughMenu(run), 0);
}

TEST(Keys, ALoneEscClosesADialogWithinTwoHundredMilliseconds) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    TerminalRun run(copy);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    // The time seen here includes starting tmux twice or more; on a busy machine one try
    // can take longer than the program does, so the fastest of three tries counts. An Esc
    // held back for the terminal's usual second fails every try.
    long fastest = 5000;
    for (int attempt = 0; attempt < 3 && fastest >= 200; ++attempt) {
        run.Keys({"M-s"});
        run.Type("p");
        ASSERT_TRUE(run.WaitFor(kLogonTitle));
        const auto sent = std::chrono::steady_clock::now();
        run.Keys({"Escape"});
        while (run.Screen().find(kLogonTitle) != std::string::npos &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto gone = std::chrono::steady_clock::now();
        ASSERT_TRUE(run.WaitFor(kMainWindowShown));
        fastest = std::min<long>(
            fastest, std::chrono::duration_cast<std::chrono::milliseconds>(gone - sent).count());
    }
    EXPECT_LT(fastest, 200);
    EXPECT_EQ(EndThroughMenu(run), 0);
}

// A vt100 (no colours) runs the program too; F9 opens and closes the menu bar, in the
// vt100's own encoding and in the one of the terminals after it.
TEST(Keys, FNineOpensTheMenuBarOnAVtHundred) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    RunOptions options;
    options.environment = {"TERM=vt100"};
    TerminalRun run(copy, options);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    run.Bytes("\x1bOw"); // the vt100's F9
    ASSERT_TRUE(run.WaitFor("Dateien verschlüsseln"));
    run.Bytes("\x1b[20~");
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    EXPECT_EQ(run.Screen().find("Dateien verschlüsseln"), std::string::npos) << run.Screen();
    EXPECT_EQ(EndThroughMenu(run), 0);
}

// The about window names the folder the program runs from and the key file in it.
TEST(About, ShowsTheProgramDirectoryAndTheKeyFileInUse) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    TerminalRun run(copy);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    run.Keys({"M-h"});
    run.Type("b");
    ASSERT_TRUE(run.WaitFor("Ausgabe für Linux"));
    const std::string dir = std::filesystem::canonical(copy.Dir()).string() + "/";
    EXPECT_TRUE(run.WaitFor(dir + "RODURADA.KEY"));
    EXPECT_NE(run.Screen().find(dir + " "), std::string::npos) << run.Screen();
    run.Keys({"Enter"});
    ASSERT_TRUE(run.WaitForGone("Ausgabe für Linux"));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

} // namespace
