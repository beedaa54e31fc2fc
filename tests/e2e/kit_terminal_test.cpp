// The kit on a real terminal: message window and password dialogs in tmux, driven by keys.
#include "tests/e2e/tmux_session.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace e2e;

namespace {

// The demo is built into the test folder, outside the program directory. Each test therefore hands
// this path to ProgramCopy as an extra file and starts the copy, which finds VELMWIN.DAT beside
// it.
std::string Demo() {
    return std::string(VELM_TEST_BIN_DIR) + "/kit_demo";
}

// Saves a screen for a person to look at, in the build's test folder.
void Keep(const std::string &name, const std::string &screen) {
    std::ofstream(std::string(VELM_TEST_BIN_DIR) + "/" + name + ".txt") << screen;
}

} // namespace

// Each case needs its own copy and terminal because the demo ends after one answer.
TEST(KitTerminal, MessageWindowAnswersByKeyboard) {
    struct Case {
        std::vector<std::string> keys;
        int status;
    } cases[] = {
        {{"Enter"}, 0},        // Ja is current
        {{"M-n"}, 1},          // Alt+N
        {{"Tab", "Space"}, 1}, // to Nein, press
        {{"Escape"}, 2},       // closed without a button
    };
    for (const Case &c : cases) {
        ProgramCopy copy({Demo()});
        TmuxSession s({(copy.Dir() / "kit_demo").string(), "message"}, "/");
        ASSERT_TRUE(s.WaitFor("Wollen Sie das Programm wirklich verlassen ?")) << s.Screen();
        const std::string screen = s.Screen();
        EXPECT_NE(screen.find("Programmende"), std::string::npos);
        // The arrowheads mark the current button. The Enter case depends on this, since Enter
        // presses whichever button is current.
        EXPECT_NE(screen.find("►    Ja    ◄  [   Nein   ]"), std::string::npos) << screen;
        if (c.status == 0)
            Keep("message_window", screen);
        s.Keys(c.keys);
        EXPECT_EQ(s.WaitExit(), c.status) << c.keys[0] << "\n" << s.Screen();
    }
}

// Checks that case is ignored for umlauts too: Grüße1 is confirmed as GRÜßE1 and later logs on as
// grüße1.
TEST(KitTerminal, NewPasswordThenLogonWithUmlauts) {
    ProgramCopy copy({Demo()});
    const std::string demo = (copy.Dir() / "kit_demo").string();
    {
        TmuxSession s({demo, "password"}, "/");
        ASSERT_TRUE(s.WaitFor("Bitte neues Passwort eingeben:")) << s.Screen();
        s.Type("Grüße1");
        // The six asterisks stand for six characters, which are eight bytes in UTF-8. Waiting for
        // them ensures the entry has arrived before the screen is saved.
        ASSERT_TRUE(s.WaitFor("******")) << s.Screen();
        Keep("password_dialog", s.Screen());
        s.Keys({"Enter"});
        ASSERT_TRUE(s.WaitFor("Bitte neues Passwort bestätigen:")) << s.Screen();
        s.Type("GRÜSSE1"); // differs: ß is not SS
        s.Keys({"Enter"});
        ASSERT_TRUE(s.WaitFor("Die Passworte stimmen nicht überein.")) << s.Screen();
        s.Keys({"Enter"});
        // After a mismatch the demo's loop starts again at step 0, so the first entry has to be
        // typed anew.
        ASSERT_TRUE(s.WaitFor("Bitte neues Passwort eingeben:")) << s.Screen();
        s.Type("Grüße1");
        s.Keys({"Enter"});
        ASSERT_TRUE(s.WaitFor("Bitte neues Passwort bestätigen:")) << s.Screen();
        s.Type("GRÜßE1");
        s.Keys({"M-F4"}); // accepts, does not close
        EXPECT_EQ(s.WaitExit(), 0) << s.Screen();
    }
    // ProgramCopy leaves out files of this name, so the file can only come from the run above. The
    // logon below reads it.
    ASSERT_TRUE(std::filesystem::exists(copy.Dir() / "RODURADA.KEY"));
    {
        TmuxSession s({demo, "logon"}, "/");
        ASSERT_TRUE(s.WaitFor("VELM-Crypt Logon")) << s.Screen();
        // Two wrong entries leave the dialog asking, and the right password on the third try still
        // logs on.
        for (int i = 0; i < 2; ++i) {
            s.Type("falsch");
            s.Keys({"Enter"});
            ASSERT_TRUE(s.WaitFor("Falsches Passwort !")) << s.Screen();
            if (i == 0)
                Keep("logon_wrong_password", s.Screen());
            s.Keys({"Enter"});
            ASSERT_TRUE(s.WaitFor("Bitte Passwort eingeben:")) << s.Screen();
        }
        s.Type("grüße1");
        s.Keys({"Enter"});
        EXPECT_EQ(s.WaitExit(), 0) << s.Screen();
    }
}

TEST(KitTerminal, ResizingRedrawsTheDialogCentred) {
    ProgramCopy copy({Demo()});
    TmuxSession s({(copy.Dir() / "kit_demo").string(), "message"}, "/", 80, 25);
    ASSERT_TRUE(s.WaitFor("Wollen Sie")) << s.Screen();
    // In 80 columns the window began at column (80 - 51) / 2 = 14, so 34 spaces before the border
    // cannot match the old screen.
    s.Resize(120, 40);
    // 51 columns wide: centred at column (120 - 51) / 2 = 34.
    EXPECT_TRUE(s.WaitFor(std::string(34, ' ') + "║ Wollen Sie das Programm")) << s.Screen();
    s.Keys({"Escape"});
    EXPECT_EQ(s.WaitExit(), 2);
}
