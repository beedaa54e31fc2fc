// The whole program on the headless display: start-up, first run, logon, the main
// window's commands and the exit question, in a temporary program directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hardware/board_settings_file.h"
#include "app/keys/configuration.h"
#include "app/keys/key_file_messages.h"
#include "app/keys/key_record.h"
#include "app/keys/key_service_dialog.h"
#include "app/keys/key_value_field.h"
#include "app/resources/key_service_codes.h"
#include "app/resources/main_window_codes.h"
#include "app/resources/password_dialog_codes.h"
#include "app/shell/password_change.h"
#include "app/shell/program.h"
#include "app/shell/status_line.h"
#include "app/ui/message_window.h"
#include "platform/dos/fault_file_system.h"
#include "platform/kit/controls.h"
#include "platform/kit/environment.h"
#include "platform/kit/headless_display.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "tests/platform/dos/temp_dir.h"
#include "tests/support/unusable_key_files.h"

namespace {

using kit::KEY_ENTER;
using kit::MOD_ALT;

constexpr const char *kExitQuestion = "Wollen Sie das Programm wirklich verlassen ?";

// One run of the program over a scripted headless display; records the title (and for a
// message window its text, as formatted) of the window on top whenever the script asks.
class ProgramRun {
  public:
    explicit ProgramRun(const std::string &dir)
        : dir_(dir), display_(std::make_unique<kit::HeadlessDisplay>()) {}

    // Adds input that has no helper below, such as a bare key or a posted event. It may be called
    // only before Run, which moves the display away and leaves display_ null.
    kit::HeadlessDisplay &Script() { return *display_; }
    // Queues one complete answer to a prompt. Nothing is typed yet: the script is played back, in
    // the order it was queued, once Run starts.
    void Line(const std::string &text) {
        display_->Type(text);
        display_->Key(KEY_ENTER);
    }
    void Alt(char32_t letter) { display_->Key(letter, MOD_ALT); }
    // Opens the menu with hot key `menu` and chooses its item with hot key `item`.
    void Menu(char32_t menu, const char *item) {
        // The menu takes Alt with its letter, the opened menu takes the plain letter: Menu(U'd',
        // "b") queues Alt+D and then b.
        Alt(menu);
        display_->Type(item);
    }
    // Datei / Beenden, and Ja to the exit question.
    void Quit() {
        // The second input answers the question that the first one raises. A test that wants to
        // record the question itself calls Menu and then Note with Alt+J instead.
        Menu(U'd', "b");
        Alt(U'j');
    }
    // Notes what the top window shows now, then answers with `key`.
    void Note(char32_t key = KEY_ENTER, int modifiers = 0) {
        // The step is queued ahead of the key, so the title is taken while the window is still
        // open. The step holds this, so the ProgramRun must stay where it is until Run has
        // returned.
        display_->Step([this] { seen.push_back(TopWindow()); });
        display_->Key(key, modifiers);
    }
    // Notes the top window without answering.
    void Look() {
        display_->Step([this] { seen.push_back(TopWindow()); });
    }
    // The step runs inside Run, between the inputs queued before and after it. Whatever it
    // captures by reference must still exist at that time.
    void At(std::function<void()> step) { display_->Step(std::move(step)); }

    // Hands the display over to the program, so one ProgramRun serves for a single run. The notes
    // in seen stay with this object and can be checked afterwards.
    int Run() { return RunProgram(std::move(display_), dir_); }

    static std::string TopWindow() {
        // Both the window manager and its current window may be absent; either case gives "none"
        // and not a crash inside a scripted step.
        const kit::Window *top =
            kit::Env().windowManager ? kit::Env().windowManager->Current() : nullptr;
        if (!top)
            return "none";
        std::string text = top->Title();
        // A message window adds its text to the title, so one string checks both, as in "Fehler:
        // Die Datei ...". Other windows give their title alone.
        if (const auto *message = dynamic_cast<const MessageWindow *>(top))
            text += std::string(": ") + message->Message();
        return text;
    }

    std::vector<std::string> seen;

  private:
    std::string dir_;
    std::unique_ptr<kit::HeadlessDisplay> display_;
};

std::string BuiltWindowFile() {
    return std::string(VELM_BIN_DIR) + "/VELMWIN.DAT";
}

bool Contains(const std::string &s, const std::string &part) {
    return s.find(part) != std::string::npos;
}

class Program : public ::testing::Test {
  protected:
    // The directory starts with the window file but no key file, so the first start in a test is a
    // first run. As this is a copy, a test may delete or overwrite it. The member dir is already
    // constructed when this body runs.
    Program() { std::filesystem::copy_file(BuiltWindowFile(), dir / "VELMWIN.DAT"); }

    bool KeyFileExists() const { return std::filesystem::exists(dir / "RODURADA.KEY"); }

    // The first run with `password`, ended through the exit question.
    void MakeKeyFile(const std::string &password) {
        // A first run asks for the password and then for its confirmation, hence the two equal
        // lines. The ASSERT macros below return from the enclosing function, so this helper has to
        // be void.
        ProgramRun run(dir.Path());
        run.Line(password);
        run.Line(password);
        run.Quit();
        ASSERT_EQ(run.Run(), 0);
        ASSERT_TRUE(KeyFileExists());
    }
    // Runs `program` as another process would, while the run in hand waits in one of its
    // steps; its exit code, or -1.
    static int InAnotherProcess(const std::function<int()> &program) {
        // The child gets its own copy of the kit's global state, so its run does not disturb the
        // one waiting in the parent. It leaves through _exit, which skips exit handlers and keeps
        // the child from going on with the remaining tests.
        const pid_t pid = ::fork();
        if (pid == 0)
            _exit(program());
        // This start value stands if waitpid stores nothing, for instance after a failed fork. Its
        // low seven bits are set, so WIFEXITED is false and the result is -1, the same as for a
        // child killed by a signal.
        int status = -1;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Whether a run takes `password` at the logon.
    bool LogonWorks(const std::string &password) {
        // The script ends with the main window open and no Quit. A refused password leaves a
        // message on top at the step, so the title does not match and the result is false even if
        // the run returns 0.
        ProgramRun run(dir.Path());
        bool mainWindow = false;
        run.Line(password);
        run.At([&] { mainWindow = ProgramRun::TopWindow() == "VELM-Crypt für Windows 1.3"; });
        return run.Run() == 0 && mainWindow;
    }

    TempDir dir;
};

TEST_F(Program, FirstRunSetsThePasswordAndOpensTheMainWindow) {
    ProgramRun run(dir.Path());
    // The entry and its confirmation are separate dialogs with the same title, which is why
    // seen[0] and seen[1] are expected to be equal.
    run.Look();
    run.Line("geheim1");
    run.Look();
    run.Line("geheim1");
    std::string status;
    // The status text has to be copied while the window exists; after Run there is no window left
    // to ask.
    run.At([&] {
        status = kit::Env().windowManager->Current()->Find(STATUS_BAR_TEXT_NAME)->Text();
        run.seen.push_back(ProgramRun::TopWindow());
    });
    run.Menu(U'd', "b");
    run.Note(U'j', MOD_ALT);
    EXPECT_EQ(run.Run(), 0);
    // The size is asserted before the indexing, so a run that ended early stops the test here and
    // does not read past the end of seen.
    ASSERT_EQ(run.seen.size(), 4u);
    EXPECT_EQ(run.seen[0], "VELM-Crypt Neu-Logon");
    EXPECT_EQ(run.seen[1], "VELM-Crypt Neu-Logon");
    EXPECT_EQ(run.seen[2], "VELM-Crypt für Windows 1.3");
    EXPECT_TRUE(Contains(run.seen[3], kExitQuestion)) << run.seen[3];
    EXPECT_TRUE(Contains(run.seen[3], "Programmende")) << run.seen[3];
    EXPECT_EQ(status, DEFAULT_STATUS_LINE);
    EXPECT_TRUE(KeyFileExists());
}

TEST_F(Program, FirstRunMismatchStartsAgainAndACancelWritesNothing) {
    ProgramRun run(dir.Path());
    // The two entries differ, so after the message the program must ask for a new password and not
    // for a confirmation. The prompt read in the step below tells these two states apart, as the
    // title could not.
    run.Line("geheim1");
    run.Line("anders1");
    run.Note(); // the mismatch message
    std::string prompt;
    run.At([&] { prompt = kit::Env().windowManager->Current()->Find(2)->Text(); });
    run.Line("geheim1");
    // One entry has been accepted by now, but the key file may appear only after a matching
    // confirmation. Cancelling is a normal end, so the exit code is 0.
    run.Alt(U'a'); // cancel at the confirmation
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_TRUE(Contains(run.seen[0], "Die Passworte stimmen nicht überein.")) << run.seen[0];
    EXPECT_EQ(prompt, "Bitte neues Passwort eingeben:");
    EXPECT_FALSE(KeyFileExists());
}

TEST_F(Program, AFirstRunThatAnotherProgramsFirstRunOvertookWritesNothing) {
    ProgramRun run(dir.Path());
    // This run has found no key file and taken its first entry. The other process then creates the
    // file before the confirmation arrives, so the conflict can show only when this run tries to
    // save.
    run.Line("geheim1");
    int theirRun = -1;
    run.At([&] { // a first run elsewhere, while this one asks
        theirRun = InAnotherProcess([&] {
            ProgramRun first(dir.Path());
            first.Line("anders1");
            first.Line("anders1");
            first.Quit();
            return first.Run();
        });
    });
    std::string theirs;
    // Read after the other run has ended and before this one confirms, so it is the exact content
    // that must survive.
    run.At([&] { theirs = ReadFile(dir / "RODURADA.KEY"); });
    run.Line("geheim1");
    run.Note();
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(theirRun, 0);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0], std::string("Fehler: ") + KEY_FILE_CHANGED_TEXT);
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), theirs);
    EXPECT_TRUE(LogonWorks("anders1"));
}

TEST_F(Program, FirstRunWithAnUnwritableKeyFileEndsAfterItsMessage) {
    dos::ScopedFaultFs fs;
    // The rename fails with a read-only error from the first call on. The last argument makes the
    // failure last; without it only that one call fails, as the test of a successful retry relies
    // on.
    fs->FailNth(dos::FileOp::Rename, 1, EROFS, true);
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    run.Line("geheim1");
    run.Note();
    // This step stands behind the last expected answer. If the program opened another window or
    // went on waiting for input, the step would run and set the flag; a program that has ended
    // leaves it unplayed.
    bool goesOn = false;
    run.At([&] { goesOn = true; });
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_TRUE(Contains(run.seen[0], "Dateifehler beim Sichern der Konfiguration."))
        << run.seen[0];
    EXPECT_TRUE(Contains(run.seen[0], "VELM-Crypt wird beendet.")) << run.seen[0];
    EXPECT_FALSE(goesOn);
    EXPECT_FALSE(KeyFileExists());
}

TEST_F(Program, AMissingWindowFileShowsItsMessageOnlyAndEndsWithOne) {
    // Without the window file no dialog can be shown, so the error message is the only window. The
    // exit code is 1, while a run that the user ends or cancels gives 0.
    std::filesystem::remove(dir / "VELMWIN.DAT");
    ProgramRun run(dir.Path());
    run.Note();
    bool goesOn = false;
    run.At([&] { goesOn = true; });
    EXPECT_EQ(run.Run(), 1);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0], "Fehler: Die Datei \"VELMWIN.DAT\" wurde nicht gefunden.");
    EXPECT_FALSE(goesOn);
}

TEST_F(Program, AWindowFileWithoutTheMainWindowCountsAsMissing) {
    // The file exists and is well-formed, but its list of windows is empty. The program must look
    // for the main window itself and not merely check that the file can be opened.
    WriteFile(dir / "VELMWIN.DAT",
              "{\"format\": \"VELM-Crypt window file\", \"version\": 1, \"windows\": {}}");
    ProgramRun run(dir.Path());
    run.Note();
    EXPECT_EQ(run.Run(), 1);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_TRUE(Contains(run.seen[0], "VELMWIN.DAT")) << run.seen[0];
}

TEST_F(Program, TheExitQuestionGoesOnWithNeinAndEndsWithJa) {
    MakeKeyFile("geheim1");
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    // The question is raised twice, by the menu command and by closing the window. The Look
    // between them shows that Nein led back to the main window.
    run.Menu(U'd', "b");
    run.Note(U'n', MOD_ALT);
    run.Look();
    run.Script().Key(kit::KEY_ESC); // closing the main window asks too
    run.Note(U'j', MOD_ALT);
    bool goesOn = false;
    run.At([&] { goesOn = true; });
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 3u);
    EXPECT_TRUE(Contains(run.seen[0], kExitQuestion));
    EXPECT_EQ(run.seen[1], "VELM-Crypt für Windows 1.3");
    EXPECT_TRUE(Contains(run.seen[2], kExitQuestion));
    EXPECT_FALSE(goesOn);
}

TEST_F(Program, ThreeWrongPasswordsAtTheLogonEndWithZero) {
    MakeKeyFile("geheim1");
    ProgramRun run(dir.Path());
    // Each pass gives one wrong password and dismisses its message, so seen grows by one a pass.
    // After the third message there must be no fourth prompt.
    for (const char *wrong : {"falsch1", "falsch2", "falsch3"}) {
        run.Line(wrong);
        run.Note();
    }
    bool goesOn = false;
    run.At([&] { goesOn = true; });
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 3u);
    for (const std::string &s : run.seen)
        EXPECT_TRUE(Contains(s, "Falsches Passwort !")) << s;
    EXPECT_FALSE(goesOn);
}

TEST_F(Program, APasswordChangeTakesEffectAtTheNextStart) {
    MakeKeyFile("geheim1");
    ProgramRun run(dir.Path());
    // The logon takes the first line; the change then asks for the old password, the new one and
    // its confirmation. After the mismatch only the last two are asked again, so the second round
    // has two lines and not three.
    run.Line("geheim1");
    run.Menu(U's', "p");
    run.Look();
    run.Line("geheim1");
    run.Line("neues12");
    run.Line("anders1"); // a mismatch asks again from the first entry
    run.Note();
    run.Line("neues12");
    run.Line("neues12");
    run.Look();
    run.Quit();
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 3u);
    EXPECT_EQ(run.seen[0], "VELM-Crypt Logon");
    EXPECT_TRUE(Contains(run.seen[1], "Die Passworte stimmen nicht überein."));
    EXPECT_EQ(run.seen[2], "VELM-Crypt für Windows 1.3");
    // Both checks start the program afresh and so depend on what was saved. The second one shows
    // that the old password was replaced and not kept beside the new one.
    EXPECT_TRUE(LogonWorks("neues12"));
    EXPECT_FALSE(LogonWorks("geheim1"));
}

TEST_F(Program, ThreeWrongOldPasswordsEndTheProgramWithoutTheExitQuestion) {
    MakeKeyFile("geheim1");
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    run.Menu(U's', "p");
    for (const char *wrong : {"falsch1", "falsch2", "falsch3"}) {
        run.Line(wrong);
        run.Note();
    }
    // The third wrong password gives its usual message first and the end message after it, so
    // there are four notes for three attempts.
    run.Note(); // the end message
    bool goesOn = false;
    run.At([&] { goesOn = true; });
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 4u);
    EXPECT_TRUE(Contains(run.seen[3], "Programmende")) << run.seen[3];
    EXPECT_TRUE(Contains(
        run.seen[3], "Zu viele Versuche bei der Passworteingabe.\r\nDas Programm wird beendet."))
        << run.seen[3];
    EXPECT_FALSE(goesOn) << "no exit question";
    EXPECT_TRUE(LogonWorks("geheim1"));
}

TEST_F(Program, CancellingOrClosingThePasswordChangeChangesNothing) {
    MakeKeyFile("geheim1");
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    // Three ways out are tried in one run: the cancel button, Esc at the old password and Esc at
    // the new one. Esc on the main window would raise the exit question, so each Look also shows
    // that the key closed only the dialog.
    run.Menu(U's', "p");
    run.Alt(U'a'); // Abbruch at the old password
    run.Look();
    run.Menu(U's', "p");
    run.Script().Key(kit::KEY_ESC); // the dialog closed without an answer
    run.Look();
    run.Menu(U's', "p");
    run.Line("geheim1");
    run.Script().Key(kit::KEY_ESC); // closed at the new password
    run.Look();
    run.Quit();
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 3u);
    for (const std::string &s : run.seen)
        EXPECT_EQ(s, "VELM-Crypt für Windows 1.3");
    EXPECT_TRUE(LogonWorks("geheim1"));
}

TEST_F(Program, AKeyFileThatCannotBeWrittenRetriesThenKeepsTheOldPassword) {
    MakeKeyFile("geheim1");
    const std::string before = ReadFile(dir / "RODURADA.KEY");
    // Declared before the run and outside the steps, because the program keeps using it through a
    // pointer until SetFs(nullptr).
    dos::FaultFileSystem faults;
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    // The faults are installed only after the logon, so the program starts normally and the first
    // failing rename is that of the password change.
    run.At([&] {
        faults.FailNth(dos::FileOp::Rename, 1, EROFS, true);
        dos::SetFs(&faults);
    });
    run.Menu(U's', "p");
    run.Line("geheim1");
    run.Line("neues12");
    run.Line("neues12");
    // The first failure asks whether to retry. Alt+W tries again and fails, which gives the same
    // question, and Alt+A then leads to the closing message: three notes in all.
    run.Note(U'w', MOD_ALT); // Wiederholen: fails again
    run.Note(U'a', MOD_ALT); // Abbruch
    run.Note();
    run.At([&] { dos::SetFs(nullptr); });
    run.Quit();
    EXPECT_EQ(run.Run(), 0);
    // Done again after the run, because the script may have ended before its own reset was played.
    // Otherwise later tests would use a pointer to the destroyed local object.
    dos::SetFs(nullptr);
    ASSERT_EQ(run.seen.size(), 3u);
    EXPECT_EQ(run.seen[0], "Fehler: Fehler beim Schreiben der Schlüsseldatei");
    EXPECT_EQ(run.seen[1], run.seen[0]) << "asked again after Wiederholen";
    EXPECT_EQ(run.seen[2], "Fehler: Die Schlüsseldatei konnte nicht geschrieben werden.\r\nDas "
                           "Passwort wurde nicht verändert.");
    // One rename belongs to the first attempt and one to the retry, so fewer than two would mean
    // that the question was repeated without a new write.
    EXPECT_GE(faults.Calls(dos::FileOp::Rename), 2) << "Wiederholen wrote again";
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), before);
    EXPECT_TRUE(LogonWorks("geheim1"));
}

TEST_F(Program, APasswordChangeOnADamagedKeyFileSaysSoAndChangesNothing) {
    MakeKeyFile("geheim1");
    std::string image = ReadFile(dir / "RODURADA.KEY");
    // XOR with a nonzero value is certain to change the byte, whatever it was. The logon does not
    // notice this damage: the password is still accepted, and the error appears only once the
    // change has taken the old password.
    image[16] = static_cast<char>(image[16] ^ 0x5A); // record 0 no longer decrypts
    // Adds the owner's write permission, so that the write below does not depend on the mode the
    // program gave the file.
    std::filesystem::permissions(dir / "RODURADA.KEY", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    WriteFile(dir / "RODURADA.KEY", image);
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    run.Menu(U's', "p");
    run.Line("geheim1");
    run.Note();
    run.Look();
    run.Quit();
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 2u);
    EXPECT_EQ(run.seen[0], std::string("Fehler: ") + KEY_FILE_DAMAGED_TEXT);
    EXPECT_EQ(run.seen[1], "VELM-Crypt für Windows 1.3") << "no new-password dialog";
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), image);
    EXPECT_TRUE(LogonWorks("geheim1"));
}

// What a key file that is there but cannot be taken gives: its message and exit code 1,
// never a first run over it.
TEST_F(Program, AKeyFileThatIsThereButUnusableEndsWithItsMessageAndOne) {
    const std::string path = dir / "RODURADA.KEY";
    // A case puts something at the path of the key file. With unreadable set, the file itself is
    // ordinary and opening it is made to fail during the run.
    struct Case {
        const char *what;
        std::function<void()> make;
        bool unreadable = false;
    };
    std::vector<Case> cases;
    // The lambda copies k, since it runs after this loop has ended, and refers to path, which
    // outlives the list.
    for (const unusable::KeyFile &k : unusable::kKeyFiles)
        cases.push_back({k.what, [&path, k] { k.make(path); }});
    // The refusal comes from the fault file system and not from the file's mode, so it also holds
    // when the tests run as root.
    cases.push_back({"unreadable", [&] { WriteFile(path, std::string(672, 'x')); }, true});
    for (const auto &c : cases) {
        c.make();
        // symlink_status looks at the entry itself. A link that leads nowhere therefore counts as
        // being there, while a plain exists(path) would follow it and say no.
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << c.what;
        const auto type = std::filesystem::symlink_status(path).type();
        // Only a regular file has content to compare. For other entries the check is that the type
        // is unchanged after the run.
        const std::string before =
            type == std::filesystem::file_type::regular ? ReadFile(path) : "";
        int code;
        ProgramRun run(dir.Path());
        run.Note();
        bool goesOn = false;
        run.At([&] { goesOn = true; });
        {
            // Lives only in this block, so the faults cover the run and are gone before the checks
            // below look at the file.
            dos::ScopedFaultFs fs;
            if (c.unreadable)
                fs->FailNth(dos::FileOp::Open, 1, EACCES, true);
            code = run.Run();
        }
        EXPECT_EQ(code, 1) << c.what;
        ASSERT_EQ(run.seen.size(), 1u) << c.what;
        EXPECT_EQ(run.seen[0], std::string("Fehler: ") + KEY_FILE_UNUSABLE_TEXT) << c.what;
        EXPECT_FALSE(goesOn) << c.what << ": no dialog after the message";
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), type) << c.what;
        if (type == std::filesystem::file_type::regular) {
            EXPECT_EQ(ReadFile(path), before) << c.what;
        }
        // Clears the path for the next case. It removes a link itself and not its target, and a
        // directory only if that is empty.
        std::filesystem::remove(path);
    }
}

// Two programs on one program directory: the second, started before the first changed
// the password, writes nothing afterwards (password change, key creation) and says why.
TEST_F(Program, TheSecondOfTwoProgramsWritesNothingAfterTheFirstChangedThePassword) {
    MakeKeyFile("geheim1");
    // The first program, run to its end while the second is open: it changes the password.
    auto firstProgram = [&] {
        return InAnotherProcess([&] {
            ProgramRun first(dir.Path());
            first.Line("geheim1");
            first.Menu(U's', "p");
            first.Line("geheim1");
            first.Line("neues12");
            first.Line("neues12");
            first.Quit();
            return first.Run();
        });
    };
    std::string afterFirst;
    int firstStatus = -1;
    ProgramRun second(dir.Path());
    second.Line("geheim1");
    // The second program has logged on and holds the old state of the key file when the first one
    // changes it. The content read here is what must remain to the end.
    second.At([&] {
        firstStatus = firstProgram();
        afterFirst = ReadFile(dir / "RODURADA.KEY");
    });
    // Its own password change: the old password is the one it knows.
    second.Menu(U's', "p");
    second.Line("geheim1");
    // The old password is accepted from what this program knows, and the change is then refused
    // without asking for a new one. The second attempt shows that the refusal lasts.
    second.Note();
    second.Look(); // it keeps running
    second.Menu(U's', "p");
    second.Line("geheim1");
    second.Note();
    // And its key service creates no key over the first one's file.
    second.Menu(U's', "d");
    second.At([&] {
        auto *service = dynamic_cast<KeyServiceDialog *>(kit::Env().windowManager->Current());
        ASSERT_NE(service, nullptr);
        service->Find(KEYSERVICE_NAME_FIELD)->SetText("Neu");
        service->ValueField()->SetText("Ein Satz");
    });
    // The create command is posted as an event, so this step does not depend on focus or on a hot
    // key in the dialog.
    second.Script().Post(kit::Event(KEYSERVICE_CREATE));
    second.Note();
    // The refused creation leaves the key service open; Esc closes it, and the Look then has to
    // find the main window.
    second.Script().Key(kit::KEY_ESC);
    second.Look();
    second.Quit();
    EXPECT_EQ(second.Run(), 0);
    EXPECT_EQ(firstStatus, 0);
    ASSERT_EQ(second.seen.size(), 5u);
    EXPECT_EQ(second.seen[0], std::string("Fehler: ") + KEY_FILE_CHANGED_TEXT);
    EXPECT_EQ(second.seen[1], "VELM-Crypt für Windows 1.3");
    EXPECT_EQ(second.seen[2], second.seen[0]);
    EXPECT_EQ(second.seen[3], second.seen[0]) << "no key created";
    EXPECT_EQ(second.seen[4], "VELM-Crypt für Windows 1.3");
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), afterFirst) << "the key file is the first one's";
    EXPECT_TRUE(LogonWorks("neues12"));
    EXPECT_FALSE(LogonWorks("geheim1"));
}

TEST_F(Program, WiederholenSavesOnceTheKeyFileCanBeWritten) {
    MakeKeyFile("geheim1");
    dos::FaultFileSystem faults;
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    run.At([&] {
        // Only the first rename fails, so the retry goes through on the same fault file system and
        // the new password is saved.
        faults.FailNth(dos::FileOp::Rename, 1, EROFS);
        dos::SetFs(&faults);
    });
    run.Menu(U's', "p");
    run.Line("geheim1");
    run.Line("neues12");
    run.Line("neues12");
    run.Note(U'w', MOD_ALT);
    run.Look();
    run.At([&] { dos::SetFs(nullptr); });
    run.Quit();
    EXPECT_EQ(run.Run(), 0);
    dos::SetFs(nullptr);
    ASSERT_EQ(run.seen.size(), 2u);
    EXPECT_EQ(run.seen[0], "Fehler: Fehler beim Schreiben der Schlüsseldatei");
    EXPECT_EQ(run.seen[1], "VELM-Crypt für Windows 1.3");
    EXPECT_TRUE(LogonWorks("neues12"));
}

TEST_F(Program, EncryptAndDecryptWithoutKeysSayWhereKeysAreMade) {
    MakeKeyFile("geheim1");
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    run.Menu(U'd', "v");
    run.Note();
    run.Menu(U'd', "e");
    run.Note();
    run.Menu(U's', "d"); // the key service opens with no key: it is where keys are made
    run.Look();
    // The script ends with the key service open and without Quit; the run is still expected to
    // return 0.
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 3u);
    const std::string want =
        "Fehler: Bitte erst Schlüssel definieren.\r\n(Menupunkt \"Schlüsseldienst\")";
    EXPECT_EQ(run.seen[0], want);
    EXPECT_EQ(run.seen[1], want);
    EXPECT_EQ(run.seen[2], "Schlüsseldienst");
}

// The first key is made in the key service, with keys only; from then on the same
// commands open the crypt dialog in their forms.
TEST_F(Program, AfterAKeyIsMadeInTheKeyServiceEncryptOpensTheCryptDialog) {
    MakeKeyFile("geheim1");
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    run.Menu(U'd', "v");
    run.Note();
    run.Menu(U's', "d");
    run.Look();
    // Alt+N leads to the name and Alt+W to the value, so the text typed after each goes into that
    // field.
    run.Alt(U'n');
    run.Script().Type("Erster");
    run.Alt(U'w');
    run.Line("Geheimer Satz"); // Enter presses Anlegen
    // Creating the key leaves the dialog open, which is why its title is noted twice: once on
    // opening and once here, before Esc closes it.
    run.Note(kit::KEY_ESC);
    run.Menu(U'd', "v");
    run.Note(kit::KEY_ESC);
    run.Menu(U'd', "e");
    run.Note(kit::KEY_ESC);
    run.Quit();
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(run.seen,
              (std::vector<std::string>{"Fehler: Bitte erst Schlüssel definieren.\r\n(Menupunkt "
                                        "\"Schlüsseldienst\")",
                                        "Schlüsseldienst", "Schlüsseldienst", "Verschlüsselung",
                                        "Entschlüsselung"}));
    // A new Configuration reads the directory from scratch, so the key must have reached the file.
    // The order is header, password, keys; note that CheckPassword gives 1 for a match while the
    // two reads give 0 for success.
    Configuration fresh(dir.Path());
    ASSERT_EQ(fresh.ReadKeyHeader(), 0);
    ASSERT_EQ(fresh.CheckPassword("GEHEIM1"), 1); // passwords count in upper case
    ASSERT_EQ(fresh.LoadKeys(), 0);
    ASSERT_EQ(fresh.KeyCount(), 1);
    EXPECT_EQ(KeyTextOf(fresh.KeyName(0)), "Erster");
}

TEST_F(Program, TheHelpKeyTheHelpCommandAboutAndTheChipCardCommandsOpenTheirWindows) {
    MakeKeyFile("geheim1");
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    run.Script().Key(kit::KeyF(1));
    run.Note(kit::KEY_ESC);
    run.Menu(U'h', "a");
    run.Note(kit::KEY_ESC);
    run.Menu(U'h', "b");
    run.Note();
    // Each of the four commands opens one window, which Enter closes before the next menu is
    // opened. They fill seen[3] to seen[6].
    for (const char *item : {"i", "k", "l", "s"}) {
        run.Menu(U'c', item);
        run.Note();
    }
    run.Script().Post(kit::Event(CMD_ABOUT_ALT)); // taken like the about command
    run.Note();
    // The main window must ignore a code that is not its own: the Look finds no new window on top
    // of it.
    run.Script().Post(kit::Event(PASSWORD_ACCEPT)); // a password dialog's code, not a command
    run.Look();
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 9u);
    EXPECT_EQ(run.seen[0], run.seen[1]) << "F1 and the help command show the same topic";
    EXPECT_TRUE(Contains(run.seen[0], "Allgemeine Hilfe")) << run.seen[0];
    EXPECT_EQ(run.seen[2], "Über VELM-Crypt");
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(run.seen[static_cast<std::size_t>(i)], "Chipkarte") << i;
    EXPECT_EQ(run.seen[7], "Über VELM-Crypt");
    EXPECT_EQ(run.seen[8], "VELM-Crypt für Windows 1.3");
}

TEST_F(Program, ABoardNamedInTheSettingsFileThatDoesNotStartIsReportedOnce) {
    MakeKeyFile("geheim1");
    // The address is acceptable in form, so the program tries the board and reports that it does
    // not start. Compare 0x280 in the next test, which is dropped without a message.
    const BoardSettingsRecord r = MakeBoardSettingsRecord(0x200); // no board plugged in
    WriteFile(dir / "RODURADA.INI", std::string(r.begin(), r.end()));
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    run.Note();
    // Directly after the one message the main window is on top, so the report is not repeated. The
    // settings file must keep its bytes, as the program only reads it here.
    run.Look();
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 2u);
    EXPECT_TRUE(Contains(run.seen[0], "Fehler: Falsche I/O-Adresse in RODURADA.INI\r\n"))
        << run.seen[0];
    EXPECT_TRUE(Contains(run.seen[0], "diese Meldung zu verhindern.")) << run.seen[0];
    EXPECT_EQ(run.seen[1], "VELM-Crypt für Windows 1.3");
    EXPECT_EQ(ReadFile(dir / "RODURADA.INI"), std::string(r.begin(), r.end()));
}

TEST_F(Program, ASettingsFileWithAnInvalidAddressIsIgnoredSilently) {
    MakeKeyFile("geheim1");
    const BoardSettingsRecord r = MakeBoardSettingsRecord(0x280);
    WriteFile(dir / "RODURADA.INI", std::string(r.begin(), r.end()));
    ProgramRun run(dir.Path());
    run.Line("geheim1");
    // No answer is queued between the logon and this Look, so a message about the address would be
    // noted here in place of the main window.
    run.Look();
    EXPECT_EQ(run.Run(), 0);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0], "VELM-Crypt für Windows 1.3");
}

TEST(WindowFilePath, KeepsTheCaseOfTheProgramDirectory) {
    // The directory is passed with its trailing slash and the file name is appended. Where file
    // names are case-sensitive, a path changed to upper case would name another directory.
    EXPECT_EQ(WindowFilePath("/home/anna/Velm/"), "/home/anna/Velm/VELMWIN.DAT");
}

} // namespace
