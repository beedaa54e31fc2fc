// The result message of a file as a window shows it, and CheckSelectedFile's answers.
#include <gtest/gtest.h>

#include <string>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_batch.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/ui/message_window.h"
#include "tests/app/filecrypt/batch_rig.h"

namespace {

using namespace batch_test;
using engine_test::kKey;
using engine_test::Pattern;

// Checks the whole screen character for character, so a change in wording, width, placement or
// button layout shows up here.
TEST(ResultMessageWindow, GoldenScreenWithThePath) {
    KitRig kit;
    std::string screen;
    // The step and the key are queued before the modal call, which plays them in order. The step
    // has to come first: Alt+A closes the window, and a later step would no longer see it.
    kit.display.Step([&] { screen = kit.display.Text(); });
    kit.display.Key(U'a', kit::MOD_ALT);
    EXPECT_EQ(ShowResultMessage(CRYPT_WRONG_KEY, "/home/anna/briefe/bank.txt"), MSGANS_CANCEL);
    // Nine blank rows, six window rows and ten blank rows make 25. The longer text line has 33
    // characters; a margin and a frame character on each side give the width of 37.
    EXPECT_EQ(screen, "\n\n\n\n\n\n\n\n\n"
                      "                     ╔═[■]═════════ Fehler ══════════════╗\n"
                      "                     ║ Falscher Schlüssel für die Datei: ║\n"
                      "                     ║ /home/anna/briefe/bank.txt        ║\n"
                      "                     ║                                   ║\n"
                      "                     ║    ►    OK    ◄  [ Abbruch  ]     ║\n"
                      "                     ╚═══════════════════════════════════╝\n"
                      "\n\n\n\n\n\n\n\n\n\n");
    EXPECT_EQ(kit.display.Beeps(), 1);
}

TEST(ResultMessageWindow, AnswersAndTheLogErrorWithoutPath) {
    // One code, the key that answers its window, and what must be seen and returned. The answer is
    // a plain function pointer, so its lambdas can capture nothing and get the rig passed in.
    struct Case {
        int code;
        const char *path;
        void (*answer)(KitRig &);
        // Enter presses the preselected OK, Alt+A presses Abbruch, and Esc gives 0, which stands
        // for neither button.
        int expected;
        const char *firstLine;
        // False for the log error only: its text is not about the file being worked on, so the
        // path passed in must not appear, and there is no Abbruch to choose.
        bool pathShown;
        bool cancelButton;
    } cases[] = {
        {CRYPT_ENCRYPTED, "/tmp/a.txt", [](KitRig &k) { k.display.Key(kit::KEY_ENTER); }, MSGANS_OK,
         "Die Datei ist bereits verschlüsselt:", true, true},
        {CRYPT_NO_SEAL, "/tmp/b.txt", [](KitRig &k) { k.display.Key(kit::KEY_ESC); }, 0,
         "Zu der Datei wurde kein Dateisiegel gespeichert.", true, true},
        {CRYPT_LOG_ERROR, "/tmp/c.txt", [](KitRig &k) { k.display.Key(kit::KEY_ENTER); }, MSGANS_OK,
         "Fehler beim Schreiben der LOG-Datei.", false, false},
        // A code without a text of its own still names the file.
        {999, "/tmp/d.txt", [](KitRig &k) { k.display.Key(U'a', kit::MOD_ALT); }, MSGANS_CANCEL,
         "Fehler 999 beim Bearbeiten der Datei:", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // A new rig for each case, so neither unplayed input nor an old screen reaches the next
        // one.
        KitRig kit;
        std::string screen;
        kit.display.Step([&] { screen = kit.display.Text(); });
        c.answer(kit);
        EXPECT_EQ(ShowResultMessage(c.code, c.path), c.expected);
        EXPECT_NE(screen.find(" Fehler "), std::string::npos);
        EXPECT_NE(screen.find(c.firstLine), std::string::npos);
        // Comparing the search result with the flag checks both directions: the path must be there
        // when expected and missing when not.
        EXPECT_EQ(screen.find(c.path) != std::string::npos, c.pathShown);
        EXPECT_EQ(screen.find("Abbruch") != std::string::npos, c.cancelButton);
    }
}

// The text rows of the message window on the screen, without frame, margins and
// buttons, joined.
std::string WindowText(const std::string &screen) {
    // Rows are joined without a separator, so a path wrapped over several rows becomes searchable
    // again as one string. The message and the path also run together, as in "Datei:/ooo".
    std::string joined;
    for (std::size_t at = 0, nl; (nl = screen.find('\n', at)) != std::string::npos; at = nl + 1) {
        std::string row = screen.substr(at, nl - at);
        const std::size_t left = row.find("║ ");
        const std::size_t right = row.rfind(" ║");
        // The top and bottom frame rows hold no "║ " and drop out here; the button row is known by
        // the marker of the selected button.
        if (left == std::string::npos || right == left || row.find("►") != std::string::npos)
            continue;
        // The frame character takes three bytes in UTF-8 and the margin one, hence 4. In "║ ab ║"
        // left is 0 and right is 6, so two bytes from offset 4 give "ab".
        row = row.substr(left + 4, right - left - 4);
        // Takes off the padding up to the window's width; blanks at the end of a wrapped row would
        // go with it.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        joined += row;
    }
    return joined;
}

// A path is shown whole, however long, as far as the screen has room; one longer than
// the screen keeps its end, and the buttons stay on the screen.
TEST(ResultMessageWindow, LongPathsShownWholeOrShortenedAtTheirStart) {
    // 1 + 300 + 9 = 310 characters, too long for one row, so the path has to wrap.
    const std::string longPath = "/" + std::string(300, 'o') + "/ende.txt";
    {
        KitRig kit;
        std::string screen;
        kit.display.Step([&] { screen = kit.display.Text(); });
        // No answer is queued, so the call returns when the scripted input has run out; its result
        // means nothing here and is not checked.
        ShowResultMessage(CRYPT_READ_ERROR, longPath);
        EXPECT_NE(WindowText(screen).find(longPath), std::string::npos) << screen;
    }
    {
        const std::string hugePath = "/" + std::string(3000, 'x') + "/ende.txt";
        KitRig kit;
        std::string screen, buttons;
        kit.display.Step([&] {
            screen = kit.display.Text();
            // The row where the buttons stand once the window has grown as tall as the screen
            // allows.
            buttons = kit.display.Row(23);
        });
        kit.display.Key(U'a', kit::MOD_ALT);
        EXPECT_EQ(ShowResultMessage(CRYPT_READ_ERROR, hugePath), MSGANS_CANCEL);
        const std::string text = WindowText(screen);
        // The ellipsis directly after the message shows that the start of the path was cut, not
        // its end.
        EXPECT_EQ(text.find("Lesefehler beim Bearbeiten der Datei:…"), 0u) << screen;
        EXPECT_EQ(text.substr(text.size() - 9), "/ende.txt");
        EXPECT_NE(buttons.find("Abbruch"), std::string::npos) << screen;
    }
}

TEST(ResultMessageWindow, ControlCharactersOfANameShownAsQuestionMarks) {
    KitRig kit;
    std::string screen;
    kit.display.Step([&] { screen = kit.display.Text(); });
    ShowResultMessage(CRYPT_READ_ERROR, "/tmp/zwei\nzeilen\t.txt");
    // The line feed and the tab become one question mark each, so the name can't break the row it
    // stands in.
    EXPECT_NE(screen.find("/tmp/zwei?zeilen?.txt"), std::string::npos) << screen;
}

struct CheckSelectedFileTest : ::testing::Test, BatchRig {};

// The answers are 1 to take the file, 0 to skip it and -1 to stop the whole selection. A message
// appears only when the file's state or key doesn't fit the mode.
TEST_F(CheckSelectedFileTest, AcceptsSkipsOrStops) {
    const std::string plain = File("brief.txt", Pattern(1000));
    const std::string encrypted = File("bank.txt", Pattern(2000, 2));
    ASSERT_EQ(EncryptOneFile(encrypted, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    // Read after EncryptOneFile has changed the file in place, so the comparison at the end is
    // with the encrypted form.
    const std::string encryptedBytes = ReadFile(encrypted);

    struct Case {
        const char *name;
        // Both 0 and 2 occur here as modes that decrypt.
        std::uint16_t mode;
        const std::uint8_t *userKey;
        std::string path;
        char32_t key; // answer to the message, 0: no message expected
        int modifiers;
        int expected;
        const char *message;
    } cases[] = {
        {"plain file to encrypt", CRYPT_MODE_ENCRYPT, kKey, plain, 0, 0, 1, nullptr},
        {"encrypted file to decrypt", 0, kKey, encrypted, 0, 0, 1, nullptr},
        {"encrypted while encrypting, Abbruch", CRYPT_MODE_ENCRYPT, kKey, encrypted, U'a',
         kit::MOD_ALT, -1, "Die Datei ist bereits verschlüsselt:"},
        {"encrypted while encrypting, OK", CRYPT_MODE_ENCRYPT, kKey, encrypted, kit::KEY_ENTER, 0,
         0, "Die Datei ist bereits verschlüsselt:"},
        {"plain file to decrypt", 2, kKey, plain, kit::KEY_ENTER, 0, 0,
         "Die Datei ist nicht verschlüsselt:"},
        {"wrong key, window closed", 0, engine_test::kOtherKey, encrypted, kit::KEY_ESC, 0, 0,
         "Falscher Schlüssel für die Datei:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's dialog, so mode and key are set anew each time.
        dialog.mode = c.mode;
        dialog.key = c.userKey;
        std::string screen;
        if (c.key) {
            kit.display.Step([&] { screen = kit.display.Text(); });
            kit.display.Key(c.key, c.modifiers);
        }
        EXPECT_EQ(CheckSelectedFile(c.path, dialog), c.expected);
        if (c.message) {
            EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
            EXPECT_NE(screen.find(c.path), std::string::npos) << screen;
        }
        // Input left over would mean that an expected window never opened to consume it.
        EXPECT_EQ(kit.display.Remaining(), 0u);
    }
    // Checking a file must leave its bytes alone, whatever the answer was.
    EXPECT_EQ(ReadFile(plain), Pattern(1000));
    EXPECT_EQ(ReadFile(encrypted), encryptedBytes);
}

} // namespace
