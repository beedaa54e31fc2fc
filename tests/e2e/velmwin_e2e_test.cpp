// velmwin end to end: the built program in a copy of its folder, in a real terminal.
#include <gtest/gtest.h>

#include <string>

#include "app/hardware/board_settings_file.h"
#include "app/shell/status_line.h"
#include "tests/e2e/program_rig.h"
#include "tests/e2e/program_steps.h"

namespace {

using e2e::EndThroughMenu;
using e2e::kExitQuestion;
using e2e::kMainWindowShown;
using e2e::kPassword;
using e2e::LogOn;
using e2e::MakeKeyFile;
using e2e::ProgramFolder;
using e2e::RunOptions;
using e2e::SetUpPassword;
using e2e::TerminalRun;

// Bytes of a settings file for this address, built with the program's own record function. Tests
// use them both to prepare a file and to compare a saved one.
std::string Settings(std::uint16_t address) {
    const BoardSettingsRecord r = MakeBoardSettingsRecord(address);
    return std::string(r.begin(), r.end());
}

// The cancel comes at the second prompt, after an accepted first entry, so the test shows that a
// password set only halfway leaves nothing on disk.
TEST(FirstRun, MismatchAsksAgainFromTheFirstEntryAndCancelWritesNoKeyFile) {
    ProgramFolder copy;
    TerminalRun run(copy);
    ASSERT_TRUE(run.WaitFor("VELM-Crypt Neu-Logon"));
    ASSERT_TRUE(run.WaitFor("Bitte neues Passwort eingeben:"));
    run.Line("geheim1");
    ASSERT_TRUE(run.WaitFor("Bitte neues Passwort bestätigen:"));
    run.Line("anders1");
    ASSERT_TRUE(run.WaitFor("Die Passworte stimmen nicht überein."));
    run.Keys({"Enter"});
    // After the mismatch the first prompt must return; asking only for the confirmation again
    // would fail here.
    ASSERT_TRUE(run.WaitFor("Bitte neues Passwort eingeben:"));
    run.Line("geheim1");
    ASSERT_TRUE(run.WaitFor("Bitte neues Passwort bestätigen:"));
    run.Keys({"M-a"});
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_FALSE(copy.Exists("RODURADA.KEY"));
}

TEST(FirstRun, SetsThePasswordWritesTheKeyFileAndOpensTheMainWindow) {
    ProgramFolder copy;
    TerminalRun run(copy);
    SetUpPassword(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    const std::string screen = run.Screen();
    EXPECT_NE(screen.find("VELM-Crypt für Windows 1.3"), std::string::npos) << screen;
    EXPECT_NE(screen.find(DEFAULT_STATUS_LINE), std::string::npos) << screen;
    EXPECT_TRUE(copy.Exists("RODURADA.KEY"));

    // With no key yet, encrypting says where keys are made.
    run.Keys({"M-d"});
    run.Type("v");
    ASSERT_TRUE(run.WaitFor("Bitte erst Schlüssel definieren."));
    EXPECT_TRUE(run.WaitFor("(Menupunkt \"Schlüsseldienst\")"));
    run.Keys({"Enter"});
    // The message must be gone before EndThroughMenu sends its menu keys, which are meant for the
    // main window.
    ASSERT_TRUE(run.WaitForGone("Bitte erst Schlüssel definieren."));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

TEST(Logon, TheRightPasswordOpensTheMainWindow) {
    ProgramFolder copy;
    // This is a complete first run that has ended before the next one starts, so the logon below
    // reads the password from the file.
    MakeKeyFile(copy);
    TerminalRun run(copy);
    LogOn(run, "GeHeim1"); // passwords are compared in upper case
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

TEST(Logon, ThreeWrongPasswordsEndTheProgramWithCodeZero) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    TerminalRun run(copy);
    ASSERT_TRUE(run.WaitFor("VELM-Crypt Logon"));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        run.Line("falsch" + std::to_string(attempt));
        ASSERT_TRUE(run.WaitFor("Falsches Passwort !")) << attempt;
        run.Keys({"Enter"});
        // After the third attempt the program ends, and the tmux pane stays with whatever it last
        // showed. Only the exit is checked then.
        if (attempt < 3) {
            ASSERT_TRUE(run.WaitForGone("Falsches Passwort !")) << attempt;
        }
    }
    EXPECT_EQ(run.WaitForExit(), 0);
}

TEST(ExitQuestion, NeinGoesOnAndJaEndsWithCodeZero) {
    ProgramFolder copy;
    TerminalRun run(copy);
    SetUpPassword(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    run.Keys({"M-d"});
    run.Type("b");
    ASSERT_TRUE(run.WaitFor(kExitQuestion));
    EXPECT_TRUE(run.WaitFor("RODURADA.KEY"));
    run.Keys({"M-n"});
    ASSERT_TRUE(run.WaitForGone(kExitQuestion));
    // The question would also be gone if the program had ended, so this check is what shows that
    // Nein keeps it running.
    EXPECT_FALSE(run.Ended());
    // Closing the main window asks the same question.
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitFor(kExitQuestion));
    run.Keys({"M-j"});
    EXPECT_EQ(run.WaitForExit(), 0);
}

TEST(WindowFile, MissingShowsItsMessageAndEndsWithCodeOne) {
    ProgramFolder copy;
    // Removed before the start, so the message has to appear without the window file.
    copy.Remove("VELMWIN.DAT");
    TerminalRun run(copy);
    ASSERT_TRUE(run.WaitFor("Die Datei \"VELMWIN.DAT\" wurde nicht gefunden."));
    // The message is already up at this point, so one look at the screen is enough to show that no
    // password dialog stands beside it.
    EXPECT_EQ(run.Screen().find("Passwort"), std::string::npos) << "no password dialog";
    run.Keys({"Enter"});
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_FALSE(copy.Exists("RODURADA.KEY"));
}

// The password change: Schlüssel / Passwort wechseln.
void OpenPasswordChange(TerminalRun &run) {
    // The old password is asked for in a window with the same title as the logon at program start,
    // so that title marks the dialog as ready.
    run.Keys({"M-s"});
    run.Type("p");
    ASSERT_TRUE(run.WaitFor("VELM-Crypt Logon"));
}

// Logs on with kPassword and changes it to `password`.
void ChangePasswordTo(TerminalRun &run, const std::string &password) {
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    OpenPasswordChange(run);
    // The old password comes first, then the new one twice under the same prompts as on a first
    // run, which is why SetUpPassword fits here too. It returns right after the last Enter, so
    // callers must wait for the result themselves.
    run.Line(kPassword);
    SetUpPassword(run, password);
}

// Root passes every permission check, so the program runs as "nobody" in a folder that
// belongs to nobody, holds a key file for kPassword and is then made read-only.
RunOptions ReadOnlyFolderOfNobody(const ProgramFolder &copy, RunOptions options = {}) {
    // The order matters. The user must own the folder before MakeKeyFile can create the key file
    // as that user, and the folder can become read-only only after the file is written. The
    // returned options carry the user id, so the caller's runs use the same user.
    copy.GiveTo(e2e::kUnprivilegedId);
    options.uid = e2e::kUnprivilegedId;
    MakeKeyFile(copy, options);
    copy.SetReadOnly(true);
    return options;
}

TEST(PasswordChange, TheNewPasswordWorksAtTheNextStartAndTheOldOneNoLonger) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    {
        TerminalRun run(copy);
        ChangePasswordTo(run, "neues12");
        // Waits for the new-password window to close, so that the menu keys below reach the main
        // window.
        ASSERT_TRUE(run.WaitForGone("VELM-Crypt Neu-Logon"));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
    {
        TerminalRun run(copy);
        // The old password must be refused first. The new one is then accepted in the same run, as
        // the second of the three attempts.
        LogOn(run, kPassword);
        ASSERT_TRUE(run.WaitFor("Falsches Passwort !"));
        run.Keys({"Enter"});
        ASSERT_TRUE(run.WaitForGone("Falsches Passwort !"));
        run.Line("neues12");
        ASSERT_TRUE(run.WaitFor(kMainWindowShown));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
}

TEST(PasswordChange, ThreeWrongOldPasswordsEndTheProgramWithoutTheExitQuestion) {
    ProgramFolder copy;
    MakeKeyFile(copy);
    TerminalRun run(copy);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    OpenPasswordChange(run);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        run.Line("falsch" + std::to_string(attempt));
        ASSERT_TRUE(run.WaitFor("Falsches Passwort !")) << attempt;
        run.Keys({"Enter"});
        // Unlike at program start, the third message is waited for as well, because another
        // message follows it before the program ends.
        ASSERT_TRUE(run.WaitForGone("Falsches Passwort !")) << attempt;
    }
    ASSERT_TRUE(run.WaitFor("Zu viele Versuche bei der Passworteingabe."));
    EXPECT_TRUE(run.WaitFor("Das Programm wird beendet."));
    // This Enter is the last key sent. If the exit question came up, nothing would answer it and
    // the wait for the exit would fail.
    run.Keys({"Enter"});
    EXPECT_EQ(run.WaitForExit(), 0);
}

TEST(PasswordChange, AReadOnlyProgramDirectoryRetriesThenKeepsTheOldPassword) {
    ProgramFolder copy;
    const RunOptions asNobody = ReadOnlyFolderOfNobody(copy);
    // Taken before the failed change and compared byte for byte afterwards, to show that the
    // attempt left the file as it was.
    const std::string keyFile = copy.Read("RODURADA.KEY");
    {
        TerminalRun run(copy, asNobody);
        ChangePasswordTo(run, "neues12");
        ASSERT_TRUE(run.WaitFor("Fehler beim Schreiben der Schlüsseldatei"));
        EXPECT_TRUE(run.WaitFor("Wiederholen"));
        run.Keys({"M-w"}); // still read-only: the same question again
        // Giving up after the retry leads to a second message, which says that the password is
        // unchanged.
        run.Keys({"M-a"});
        ASSERT_TRUE(run.WaitFor("Die Schlüsseldatei konnte nicht geschrieben werden."));
        EXPECT_TRUE(run.WaitFor("Das Passwort wurde nicht verändert."));
        run.Keys({"Enter"});
        ASSERT_TRUE(run.WaitForGone("Das Passwort wurde nicht verändert."));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
    EXPECT_EQ(copy.Read("RODURADA.KEY"), keyFile);
    {
        // A new start reads the file again, so this shows that the old password still holds on
        // disk and not just in the earlier run.
        TerminalRun run(copy, asNobody);
        LogOn(run, kPassword);
        ASSERT_TRUE(run.WaitFor(kMainWindowShown));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
}

TEST(PasswordChange, WiederholenWritesTheKeyFileOnceTheFolderIsWritableAgain) {
    ProgramFolder copy;
    const RunOptions asNobody = ReadOnlyFolderOfNobody(copy);
    {
        TerminalRun run(copy, asNobody);
        ChangePasswordTo(run, "neues12");
        ASSERT_TRUE(run.WaitFor("Fehler beim Schreiben der Schlüsseldatei"));
        // The folder becomes writable while the question is still open, so the retry meets the
        // changed permissions without a new password entry.
        copy.SetReadOnly(false);
        run.Keys({"M-w"});
        ASSERT_TRUE(run.WaitForGone("Fehler beim Schreiben der Schlüsseldatei"));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
    // Logging on in a new run shows that the retry wrote the new password to the key file.
    TerminalRun run(copy, asNobody);
    LogOn(run, "neues12");
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

TEST(Board, ASettingsFileNamingAnAddressWithoutABoardGivesTheStartUpMessage) {
    ProgramFolder copy;
    // TerminalRun removes QUADWIN_BOARD and this test does not set it, so no emulated board is
    // there to answer at 0x300.
    copy.Write("RODURADA.INI", Settings(0x300));
    TerminalRun run(copy);
    SetUpPassword(run);
    ASSERT_TRUE(run.WaitFor("Falsche I/O-Adresse in RODURADA.INI"));
    EXPECT_TRUE(run.WaitFor("löschen Sie bitte die Datei RODURADA.INI, um"));
    run.Keys({"Enter"});
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    // The message leaves it to the user to delete the file, so the program must not have changed
    // or removed it.
    EXPECT_EQ(copy.Read("RODURADA.INI"), Settings(0x300));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

// Einstellungen / Verschlüsselungshardware.
void OpenBoardSettings(TerminalRun &run) {
    run.Keys({"M-e"});
    run.Type("v");
    ASSERT_TRUE(run.WaitFor("I/O-Adresse des Boards"));
}

// Picks the address choice with hot key `digit` ("1" to "4") and presses OK.
void ChooseAndConfirm(TerminalRun &run, const std::string &digit) {
    // The hot key only selects the address; M-o then confirms the dialog. The outcome differs
    // between tests, so each caller waits for its own.
    run.Keys({"M-" + digit});
    run.Keys({"M-o"});
}

// The setting is an address, optionally followed by a colon and a word for special behaviour, as
// in "0x320:nomemory".
RunOptions WithBoard(const std::string &setting) {
    RunOptions options;
    options.environment = {"QUADWIN_BOARD=" + setting};
    return options;
}

struct BoardStart {
    const char *setting; // QUADWIN_BOARD
    const char *digit;   // hot key of the address choice
    std::uint16_t address;
};

// Each round has two runs in one folder: the first chooses the address in the dialog and saves it,
// the second has to find it in the file.
TEST(Board, TheDialogStartsTheEmulatedBoardAndSavesItsAddress) {
    const BoardStart starts[] = {
        {"0x300", "3", 0x300},
        {"0x320:nomemory", "4", 0x320}, // failing board memory only picks the slower path
    };
    for (const BoardStart &b : starts) {
        // Adds the setting to failure messages, which would otherwise not tell which round of the
        // loop failed.
        SCOPED_TRACE(b.setting);
        ProgramFolder copy;
        {
            TerminalRun run(copy, WithBoard(b.setting));
            SetUpPassword(run);
            ASSERT_TRUE(run.WaitFor(kMainWindowShown));
            OpenBoardSettings(run);
            ChooseAndConfirm(run, b.digit);
            ASSERT_TRUE(run.WaitForGone("I/O-Adresse des Boards"));
            EXPECT_EQ(EndThroughMenu(run), 0);
        }
        // The first run has ended with its block, so the file is read in its final state. The
        // whole record is compared, not just the address.
        EXPECT_EQ(copy.Read("RODURADA.INI"), Settings(b.address));

        // At the next start the board starts from the file, without a message, and the
        // dialog marks its address.
        TerminalRun run(copy, WithBoard(b.setting));
        LogOn(run);
        ASSERT_TRUE(run.WaitFor(kMainWindowShown));
        // A message that should not appear cannot be waited for, so the screen is searched once
        // after the main window is up.
        EXPECT_EQ(run.Screen().find("Falsche I/O-Adresse"), std::string::npos);
        OpenBoardSettings(run);
        // The dot marks the selected choice. For 0x300 the text is "(•) 3: Adresse", so a dot at
        // another address does not match.
        EXPECT_TRUE(run.WaitFor(std::string("(•) ") + b.digit + ": Adresse"));
        // Leaves the dialog without confirming, since only the marked address matters here.
        run.Keys({"M-a"});
        ASSERT_TRUE(run.WaitForGone("I/O-Adresse des Boards"));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
}

struct BoardFault {
    const char *setting; // QUADWIN_BOARD
    const char *message;
};

// Every round picks choice 3, address 0x300, so the result depends on the board setting alone.
TEST(Board, EachBoardFaultShowsItsMessageAndKeepsTheDialogOpen) {
    const BoardFault faults[] = {
        {"0x300:selftest", "Board-DES-Fehler."},
        {"0x300:locked", "Der Board-Zugriff ist gesperrt."},
        {"0x300:fault", "Allgemeiner Board-Fehler."},
        {"0x300:deaf", "Allgemeiner Board-Fehler."},
        {"0x220", "Allgemeiner Board-Fehler."}, // nothing answers at 0x300
    };
    for (const BoardFault &f : faults) {
        SCOPED_TRACE(f.setting);
        ProgramFolder copy;
        TerminalRun run(copy, WithBoard(f.setting));
        SetUpPassword(run);
        ASSERT_TRUE(run.WaitFor(kMainWindowShown));
        OpenBoardSettings(run);
        ChooseAndConfirm(run, "3");
        ASSERT_TRUE(run.WaitFor(f.message));
        run.Keys({"Enter"});
        // The message must close first; after that the dialog behind it has to be there still, so
        // that another address could be chosen.
        ASSERT_TRUE(run.WaitForGone(f.message));
        EXPECT_TRUE(run.WaitFor("I/O-Adresse des Boards")) << "the dialog stays open";
        run.Keys({"M-a"});
        ASSERT_TRUE(run.WaitForGone("I/O-Adresse des Boards"));
        // An address whose board did not start must not be saved, or the next start would read it
        // from the file.
        EXPECT_FALSE(copy.Exists("RODURADA.INI"));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
}

TEST(Board, ASettingsFileThatCannotBeWrittenIsReported) {
    ProgramFolder copy;
    // The argument is evaluated before the constructor runs, so the key file exists and the folder
    // is read-only by the time this run starts. The board setting passes through the helper
    // unchanged, with the user id added.
    TerminalRun run(copy, ReadOnlyFolderOfNobody(copy, WithBoard("0x300")));
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    OpenBoardSettings(run);
    ChooseAndConfirm(run, "3");
    // The board itself works in this test, so the dialog gets as far as saving, and the read-only
    // folder makes that step fail.
    ASSERT_TRUE(run.WaitFor("Fehler beim Schreiben der Init-Datei."));
    EXPECT_TRUE(run.WaitFor("Die Einstellungen wurden nicht gesichert."));
    run.Keys({"Enter"});
    // Here the dialog closes although saving failed, whereas a board fault keeps it open.
    ASSERT_TRUE(run.WaitForGone("I/O-Adresse des Boards")) << "the dialog closes";
    EXPECT_FALSE(copy.Exists("RODURADA.INI"));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

// Opens each window in turn and waits for its text to disappear before sending the next keys, so
// that they reach the main window and an old text cannot satisfy a later wait.
TEST(MainWindow, TheHelpKeyAndTheHelpCommandShowTheGeneralTopic) {
    ProgramFolder copy;
    TerminalRun run(copy);
    SetUpPassword(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    run.Keys({"F1"});
    ASSERT_TRUE(run.WaitFor("Allgemeine Hilfe"));
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone("Allgemeine Hilfe"));
    // The menu command must lead to the same topic as F1. The wait above has made sure that the
    // first help window is gone, so a match here comes from a newly opened one.
    run.Keys({"M-h"});
    run.Type("a");
    ASSERT_TRUE(run.WaitFor("Allgemeine Hilfe"));
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone("Allgemeine Hilfe"));
    run.Keys({"M-h"});
    run.Type("b");
    ASSERT_TRUE(run.WaitFor("Ver- und Entschlüsselung von Dateien mit DES,"));
    // This window and the next are closed with Enter, while the help topic was closed with Escape.
    run.Keys({"Enter"});
    ASSERT_TRUE(run.WaitForGone("Ver- und Entschlüsselung von Dateien mit DES,"));
    // This command only reports that something is not included in this version; the program has to
    // go on normally after it.
    run.Keys({"M-c"});
    run.Type("i");
    ASSERT_TRUE(run.WaitFor("Version nicht enthalten."));
    run.Keys({"Enter"});
    ASSERT_TRUE(run.WaitForGone("Version nicht enthalten."));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

} // namespace
