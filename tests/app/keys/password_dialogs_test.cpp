/*
 * Drives the new-password and logon dialogs with input queued on a test display: keys, mouse
 * clicks, events and steps that run a check in between. The input for a run is queued first, then
 * RunNewPassword or RunLogon works through it until the dialog ends. The return value is the code
 * of the accepting or cancelling event, or 0 if the window goes away by other means, and the flag
 * tells whether the password was taken. A new password needs two runs on the same dialog object,
 * step 0 for the entry and step 1 for the confirmation.
 */
#include "app/keys/configuration.h"
#include "app/keys/password_dialogs.h"
#include "app/resources/window_names.h"
#include "platform/kit/storage.h"
#include "tests/app/keys/memory_key_store.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kit;

namespace {

const std::uint8_t kValue[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};

// The kit on the program's own window file, and a key file in memory.
class PasswordDialogs : public ::testing::Test {
  protected:
    KitRig kit;
    Storage storage{BuiltWindowFile(), ProgramWindowNames()};
    std::shared_ptr<MemoryImage> image = std::make_shared<MemoryImage>();
    // Fresh reads image, so image must be declared, and with that constructed, before config.
    std::unique_ptr<Configuration> config = Fresh();

    // Each call gives a Configuration with no state of its own from earlier ones, but over the
    // same image. What one saves the next can read, as after a restart of the program.
    std::unique_ptr<Configuration> Fresh() {
        return std::make_unique<Configuration>("/nonexistent/",
                                               std::make_unique<MemoryKeyStore>(image));
    }
    // A key file under `password` (upper-cased Windows-1252) holding one key "Alpha".
    void MakeKeyFile(const std::string &password) {
        auto c = Fresh();
        c->SetPassword(password);
        char name[16] = "Alpha";
        char phrase[16] = {};
        c->AddKey(0, name, phrase, kValue);
        ASSERT_EQ(c->SaveKeys(), 0);
        // The writing configuration is dropped and a new one reads just the header, so the key
        // table stays empty until a logon loads it.
        config = Fresh();
        ASSERT_EQ(config->ReadKeyHeader(), 0);
    }
    // Whether a new configuration on the stored key file takes `password`.
    bool StoredPasswordIs(const std::string &password) {
        // Saving puts a password set in config into the image, where the second configuration can
        // check it. This counts as a write, so it would upset a test that counts image->writes.
        if (config->SaveKeys() != 0)
            return false;
        auto c = Fresh();
        return c->ReadKeyHeader() == 0 && c->CheckPassword(password) == 1;
    }
    // Records every message text shown while the dialog runs, and answers it with Enter.
    std::vector<std::string> messages;
    void AnswerMessage() {
        // The step waits in the same queue as the keys, so it runs when the message is the current
        // window, just before the Enter that closes it.
        kit.display.Step([this] {
            const Window *top = kit.windows.Current();
            messages.push_back(top ? top->Title() + ": " + Shown(*top) : "none");
        });
        kit.display.Key(KEY_ENTER);
    }
    // Gives the text of the first multi-line text in the window, or an empty string if it has
    // none.
    static std::string Shown(const Window &w) {
        for (const auto &c : w.Children())
            if (c->Class() == ObjectClass::MultiLineText)
                return c->Text();
        return {};
    }
};

} // namespace

// The rows of the result table, driven through the real dialogs.
TEST_F(PasswordDialogs, NewPasswordStepZeroTakesSixCharactersOrMore) {
    NewPasswordDialog dialog(*config);
    std::int16_t flag = -1;
    // Five characters are one too few, so the dialog shows its message, empties the field and goes
    // on with the same run.
    kit.display.Type("abcde");
    kit.display.Key(KEY_ENTER);
    AnswerMessage();
    kit.display.Step([&] {
        EXPECT_EQ(dialog.Find(PASSWORD_FIELD)->Text(), "") << "emptied after the message";
        EXPECT_EQ(kit.windows.Current(), &dialog) << "the dialog stays";
    });
    kit.display.Type("      ");
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(dialog.RunNewPassword(0, flag), E_KEY) << "the code of the accepting event";
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Fehler: Das Passwort muß aus mindestens 6 Buchstaben bestehen"}));
    kit.display.Type("      ");
    // The confirmation is accepted by an event instead of Enter, so this run returns
    // PASSWORD_ACCEPT where the first returned E_KEY.
    kit.display.Post(Event(PASSWORD_ACCEPT));
    EXPECT_EQ(dialog.RunNewPassword(1, flag), PASSWORD_ACCEPT);
    EXPECT_EQ(flag, 1) << "six spaces are a password";
    EXPECT_TRUE(StoredPasswordIs("      "));
}

TEST_F(PasswordDialogs, ConfirmationInAnotherCaseMatchesAndSetsThePassword) {
    NewPasswordDialog dialog(*config);
    std::int16_t flag = 0;
    kit.display.Type("Geheim-äß");
    kit.display.Key(KEY_ENTER);
    ASSERT_EQ(dialog.RunNewPassword(0, flag), E_KEY);
    ASSERT_EQ(flag, 1);
    kit.display.Type("GEHEIM-Äß");
    kit.display.Key(KeyF(4), MOD_ALT); // Alt+F4 accepts instead of closing
    EXPECT_EQ(dialog.RunNewPassword(1, flag), E_KEY);
    EXPECT_EQ(flag, 1);
    // The field is overwritten with 16 spaces, its full length, after the password is accepted.
    EXPECT_EQ(dialog.Find(PASSWORD_FIELD)->Text(), std::string(16, ' '))
        << "the field keeps no password";
    // ä (E4) is stored as Ä (C4); ß (DF) stays.
    EXPECT_TRUE(StoredPasswordIs("GEHEIM-\xC4\xDF"));
    // CheckPassword takes the bytes as they are given, so the lower-case form fails; the
    // upper-casing happens in the dialog before the password is set.
    EXPECT_FALSE(StoredPasswordIs("GEHEIM-\xE4\xDF"));
}

TEST_F(PasswordDialogs, ConfirmationThatDiffersEndsWithFlagZero) {
    NewPasswordDialog dialog(*config);
    std::int16_t flag = 0;
    kit.display.Type("geheim1");
    kit.display.Key(KEY_ENTER);
    ASSERT_EQ(dialog.RunNewPassword(0, flag), E_KEY);
    kit.display.Type("geheim2");
    kit.display.Key(KEY_ENTER);
    AnswerMessage();
    // A mismatch still returns the code of the accepting key, so a caller must look at the flag to
    // tell it from success.
    EXPECT_EQ(dialog.RunNewPassword(1, flag), E_KEY);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"Fehler: Die Passworte stimmen nicht überein."}));
    EXPECT_EQ(dialog.Find(PASSWORD_FIELD)->Text(), "");
    EXPECT_EQ(config->SaveKeys(), 0);
    EXPECT_EQ(config->CheckPassword("GEHEIM1"), 0) << "SetPassword was not called";
}

TEST_F(PasswordDialogs, StepOneWithoutAnAcceptedStepZeroSetsNoPassword) {
    NewPasswordDialog dialog(*config);
    std::int16_t flag = 0;
    // The empty confirmation equals the empty remembered password, yet step 1 must refuse it, or
    // an empty password would be set.
    kit.display.Key(KEY_ENTER); // an empty confirmation of nothing
    AnswerMessage();
    EXPECT_EQ(dialog.RunNewPassword(1, flag), E_KEY);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(PasswordDialogs, CancelInEveryRun) {
    // Tab goes from the field over OK to the cancel button, and back-tab reaches it directly. The
    // window starts at column 20, row 8; the cancel button covers its columns 22 to 33 in row 6,
    // so the click at 23, 6 hits it.
    struct Case {
        const char *what;
        std::vector<Event> input;
    } cases[] = {
        {"cancel button by its letter", {Event::Key(U'a', MOD_ALT)}},
        {"cancel event", {Event(PASSWORD_CANCEL)}},
        {"Enter on the cancel button",
         {Event::Key(KEY_TAB), Event::Key(KEY_TAB), Event::Key(KEY_ENTER)}},
        {"Alt+F4 on the cancel button", {Event::Key(KEY_BACKTAB), Event::Key(KeyF(4), MOD_ALT)}},
        {"click on the cancel button", {Event::Mouse(20 + 23, 8 + 6)}},
    };
    MakeKeyFile("GEHEIM1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto post = [&] {
            kit.display.Type("geheim1"); // typed, then cancelled
            for (const Event &e : c.input)
                kit.display.Post(e);
        };
        // The flag starts at 1 so that a 0 afterwards must have been written by the dialog.
        std::int16_t flag = 1;
        {
            NewPasswordDialog dialog(*config);
            post();
            EXPECT_EQ(dialog.RunNewPassword(0, flag), PASSWORD_CANCEL) << "step 0";
            EXPECT_EQ(flag, 0);
            // Step 1 needs an accepted step 0 on the same object, so one is run to its end before
            // the second cancel is tried.
            kit.display.Type("geheim1");
            kit.display.Key(KEY_ENTER);
            ASSERT_EQ(dialog.RunNewPassword(0, flag), E_KEY);
            post();
            flag = 1;
            EXPECT_EQ(dialog.RunNewPassword(1, flag), PASSWORD_CANCEL) << "step 1";
            EXPECT_EQ(flag, 0);
        }
        LogonDialog logon(*config);
        // The typed password is the right one, so an empty key table shows that cancelling skips
        // the logon itself.
        post();
        flag = 1;
        EXPECT_EQ(logon.RunLogon(flag), PASSWORD_CANCEL) << "logon";
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(config->KeyCount(), 0) << "nothing loaded";
    }
    EXPECT_EQ(image->writes, 1) << "nothing written but the key file made at the start";
}

TEST_F(PasswordDialogs, TakenOffByOtherMeansGivesZero) {
    // The system button is the mark in the title line, at column 3 of the window's top row.
    struct Case {
        const char *what;
        Event input;
    } cases[] = {
        {"Esc closes the window", Event::Key(KEY_ESC)},
        {"the system button", Event::Mouse(20 + 3, 8)},
        {"the exit event", Event(KIT_EXIT)},
        {"the input ends", Event()},
    };
    MakeKeyFile("GEHEIM1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitRig fresh;                   // a hang-up is for ever: each case on its own kit
        Storage own(BuiltWindowFile()); // enters itself as the default storage
        // An event without a code stands for no input: nothing is posted and the run meets an
        // empty queue.
        if (c.input.code != KIT_NONE)
            fresh.display.Post(c.input);
        std::int16_t flag = 1;
        LogonDialog logon(*config);
        EXPECT_EQ(logon.RunLogon(flag), 0);
        EXPECT_EQ(flag, 0);
        EXPECT_FALSE(fresh.windows.Holds(&logon));
        NewPasswordDialog entry(*config);
        // The logon run has used up the first event, so the second dialog needs its own.
        if (c.input.code != KIT_NONE)
            fresh.display.Post(c.input);
        flag = 1;
        EXPECT_EQ(entry.RunNewPassword(0, flag), 0);
        EXPECT_EQ(flag, 0);
    }
}

TEST_F(PasswordDialogs, LogonWithTheRightPasswordInAnyCaseLoadsTheKeys) {
    MakeKeyFile("GEHEIM-\xC4");
    LogonDialog dialog(*config);
    std::int16_t flag = 0;
    // The typed ä is upper-cased to Ä, byte C4, which is how the key file's password was given.
    kit.display.Type("geheim-ä");
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(dialog.RunLogon(flag), E_KEY);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(config->KeyCount(), 1);
    EXPECT_STREQ(config->KeyName(0), "Alpha");
    EXPECT_EQ(dialog.Find(PASSWORD_FIELD)->Text(), std::string(16, ' '));
    // Attempts counts wrong passwords, so a first try that succeeds leaves it at 0.
    EXPECT_EQ(dialog.Attempts(), 0);
}

TEST_F(PasswordDialogs, ThreeWrongPasswordsEndTheLogonWithFlagZero) {
    MakeKeyFile("GEHEIM1");
    LogonDialog dialog(*config);
    for (const char *wrong : {"falsch1", "falsch2", "falsch3"}) {
        kit.display.Type(wrong);
        kit.display.Key(KEY_ENTER);
        AnswerMessage();
        kit.display.Step([&] {
            // After the third wrong password the dialog is no longer in the window list, so its
            // field is checked only while the list still holds it.
            if (kit.windows.Holds(&dialog)) {
                EXPECT_EQ(dialog.Find(PASSWORD_FIELD)->Text(), "");
                EXPECT_EQ(dialog.Current(), dialog.Find(PASSWORD_FIELD));
            }
        });
    }
    kit.display.Type("geheim1"); // never reached: the dialog has ended
    kit.display.Key(KEY_ENTER);
    std::int16_t flag = 1;
    // The third failure ends the run with the code of the Enter key, as a success would; the flag
    // of 0 makes the difference.
    EXPECT_EQ(dialog.RunLogon(flag), E_KEY);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(dialog.Attempts(), 3);
    EXPECT_EQ(messages, std::vector<std::string>(3, "Fehler: Falsches Passwort !"));
    EXPECT_EQ(config->KeyCount(), 0);
    EXPECT_EQ(kit.display.Beeps(), 4) << "the dialog's beep and one for each message";
}

TEST_F(PasswordDialogs, SecondAttemptMaySucceed) {
    MakeKeyFile("GEHEIM1");
    LogonDialog dialog(*config);
    kit.display.Type("falsch");
    kit.display.Key(KEY_ENTER);
    AnswerMessage();
    kit.display.Type("GeHeIm1");
    kit.display.Post(Event(PASSWORD_ACCEPT));
    std::int16_t flag = 0;
    EXPECT_EQ(dialog.RunLogon(flag), PASSWORD_ACCEPT);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(dialog.Attempts(), 1);
}

TEST_F(PasswordDialogs, EndProgramKeystrokeIsDroppedAndOtherEventsHandled) {
    MakeKeyFile("GEHEIM1");
    LogonDialog dialog(*config);
    // The exit event made by this keystroke is ignored, while a KIT_EXIT posted without that mark
    // takes the dialog off and gives 0.
    kit.display.Key(KEY_CTRL_C, MOD_CTRL); // KIT_EXIT with RAW_EXIT_KEY
    kit.display.Type("geheim1");
    kit.display.Key(KEY_ENTER);
    std::int16_t flag = 0;
    EXPECT_EQ(dialog.RunLogon(flag), E_KEY);
    EXPECT_EQ(flag, 1);
}

TEST_F(PasswordDialogs, FieldTakesSixteenCharactersAndShowsPlaceholders) {
    NewPasswordDialog dialog(*config);
    kit.display.Type("abcdefghijklmnopq"); // 17
    kit.display.Step([&] {
        EXPECT_EQ(dialog.Find(PASSWORD_FIELD)->Text(), "abcdefghijklmnop");
        // Screen row 12 is row 4 of the window. The field is 17 columns wide for 16 characters, so
        // one placeholder is left even when it is full.
        EXPECT_EQ(kit.display.Row(12),
                  std::string(20, ' ') + "║   ****************_                  ║");
    });
    // Esc is queued to end the run, since the full field was not accepted and the dialog would go
    // on waiting.
    kit.display.Key(KEY_ESC);
    std::int16_t flag = 0;
    dialog.RunNewPassword(0, flag);
    EXPECT_EQ(kit.display.Beeps(), 2) << "the dialog's beep and the refused 17th character";
}

TEST_F(PasswordDialogs, GoldenScreenOfEachStep) {
    MakeKeyFile("GEHEIM1");
    const std::string pad(20, ' ');
    // Builds the full 25-row screen: 8 empty rows, the 9 rows of the window and 8 empty rows. The
    // button texts must be 12 columns wide to keep their row at 40 columns.
    auto screen = [&](const char *title, const char *prompt, const char *field, const char *ok,
                      const char *cancel) {
        std::string s;
        for (int r = 0; r < 8; ++r)
            s += "\n";
        s += pad + title + "\n";
        s += pad + "║                                      ║\n";
        s += pad + prompt + "\n";
        s += pad + "║                                      ║\n";
        s += pad + field + "\n";
        s += pad + "║                                      ║\n";
        s += pad + "║     " + ok + "    " + cancel + "     ║\n";
        s += pad + "║                                      ║\n";
        s += pad + "╚══════════════════════════════════════╝\n";
        for (int r = 17; r < 25; ++r)
            s += "\n";
        return s;
    };
    std::vector<std::string> seen;
    // The picture is taken when the queue reaches the step, not when capture is called, so the
    // order of the calls among the keys decides what is seen.
    auto capture = [&] { kit.display.Step([&] { seen.push_back(kit.display.Text()); }); };
    NewPasswordDialog entry(*config);
    capture();
    kit.display.Type("geheim");
    capture();
    kit.display.Key(KEY_ENTER);
    std::int16_t flag = 0;
    entry.RunNewPassword(0, flag);
    // Queued between the two runs, this is the first input of step 1 and catches the new prompt
    // with an emptied field.
    capture();
    kit.display.Key(KEY_TAB);
    capture();
    kit.display.Key(KEY_ESC);
    entry.RunNewPassword(1, flag);
    LogonDialog logon(*config);
    capture();
    kit.display.Key(KEY_ESC);
    logon.RunLogon(flag);
    const char *newTitle = "╔═[■]════ VELM-Crypt Neu-Logon ════════╗";
    const char *logonTitle = "╔═[■]══════ VELM-Crypt Logon ══════════╗";
    // The comparisons below index seen, so a missing picture must stop the test here.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0],
              screen(newTitle, "║   Bitte neues Passwort eingeben:     ║",
                     "║   _________________                  ║", "[    OK    ]", "[ Abbruch  ]"));
    EXPECT_EQ(seen[1],
              screen(newTitle, "║   Bitte neues Passwort eingeben:     ║",
                     "║   ******___________                  ║", "[    OK    ]", "[ Abbruch  ]"));
    EXPECT_EQ(seen[2],
              screen(newTitle, "║   Bitte neues Passwort bestätigen:   ║",
                     "║   _________________                  ║", "[    OK    ]", "[ Abbruch  ]"));
    // Tab has moved from the field to OK, which the arrows in place of the brackets show.
    EXPECT_EQ(seen[3],
              screen(newTitle, "║   Bitte neues Passwort bestätigen:   ║",
                     "║   _________________                  ║", "►    OK    ◄", "[ Abbruch  ]"));
    EXPECT_EQ(seen[4],
              screen(logonTitle, "║   Bitte Passwort eingeben:           ║",
                     "║   _________________                  ║", "[    OK    ]", "[ Abbruch  ]"));
}
