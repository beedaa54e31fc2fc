// The windowed batch run, headless, against a double of the crypt dialog, over real files
// in temporary folders: messages and their answers, the log lines, the seal questions,
// Esc in the progress window and a write error in the middle of a file.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_batch.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/resources/crypt_dialog_codes.h"
#include "app/ui/message_window.h"
#include "platform/dos/fault_file_system.h"
#include "tests/app/filecrypt/batch_rig.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace {

using namespace batch_test;
using engine_test::FileState;
using engine_test::kKey;
using engine_test::kOtherKey;
using engine_test::Pattern;
using engine_test::StateOf;

constexpr std::size_t kHeader = 64;

struct CryptBatch : ::testing::Test, BatchRig {
    // The next message window: its screen is kept, then the key answers it.
    void Answer(char32_t key, int modifiers = 0) {
        kit.display.Step([this] { screens.push_back(kit.display.Text()); });
        kit.display.Key(key, modifiers);
    }
    void Ok() { Answer(kit::KEY_ENTER); }
    void Cancel() { Answer(U'a', kit::MOD_ALT); }
    void Close() { Answer(kit::KEY_ESC); }

    std::string Encrypted(const std::string &name, const std::string &plain,
                          const std::uint8_t *key = kKey, bool seal = false) {
        const std::string path = File(name, plain);
        EXPECT_EQ(EncryptOneFile(path, key, seal, CIPHER_SOFTWARE), CRYPT_OK);
        return path;
    }
    void Run(std::vector<std::string> chosen) {
        dialog.paths = std::move(chosen);
        RunCryptBatch(dialog);
        EXPECT_EQ(kit.display.Remaining(), 0u) << "an answer was left unused";
        EXPECT_FALSE(Shows("Bitte warten")) << "the progress window is gone after the run";
    }
    // The events the run left in the queue for the dialog.
    std::vector<int> Queued() {
        std::vector<int> codes;
        kit::Event e;
        while (kit.events.Pending() > 0 && kit.events.Get(e, false) == 0)
            codes.push_back(e.code);
        return codes;
    }
    static bool Has(const std::string &screen, const std::string &text) {
        return screen.find(text) != std::string::npos;
    }

    std::vector<std::string> screens;
};

// A log line as the file holds it: DOS code page, CR LF.
std::string LogLine(const char *lead, const std::string &oemPath) {
    return std::string(lead) + "\"Hausschl\x81ssel-16\"  Datei: \"" + oemPath + "\"\r\n";
}
const char *const kEncryptedLead = "Verschl\x81sselt mit: ";
const char *const kDecryptedLead = "Entschl\x81sselt mit: ";
const char *const kSealErrorLead = "MAC-Fehler: Schl\x81ssel: ";

TEST_F(CryptBatch, AnEmptyListGivesTheWarningAndNoProgressWindow) {
    Ok();
    Run({});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Has(screens[0], " Warnung "));
    EXPECT_TRUE(Has(screens[0], "Keine Datei ausgewählt."));
    EXPECT_FALSE(Has(screens[0], "Bitte warten"));
    EXPECT_FALSE(std::filesystem::exists(dialog.logPath));
}

// Three files, the second under another key: its message names it, OK goes on with the
// third, Abbruch leaves the third untouched.
TEST_F(CryptBatch, AWrongKeyIsShownAndOkGoesOnWhileAbbruchEndsTheRun) {
    for (bool goOn : {true, false}) {
        SCOPED_TRACE(goOn ? "OK" : "Abbruch");
        screens.clear();
        const std::string a = Encrypted("a.txt", "erste Datei");
        const std::string b = Encrypted("b.txt", "zweite Datei", kOtherKey);
        const std::string c = Encrypted("c.txt", "dritte Datei");
        const FileState bBefore = StateOf(b), cBefore = StateOf(c);
        dialog.mode = 0;
        goOn ? Ok() : Cancel();
        Run({a, b, c});
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_TRUE(Has(screens[0], "║ Falscher Schlüssel für die Datei: "));
        EXPECT_TRUE(Has(screens[0], "║ " + b + " ")) << screens[0];
        EXPECT_FALSE(Has(screens[0], "Bitte warten"))
            << "progress window off while a message is up";
        EXPECT_EQ(ReadFile(a), "erste Datei");
        EXPECT_TRUE(StateOf(b) == bBefore);
        if (goOn)
            EXPECT_EQ(ReadFile(c), "dritte Datei");
        else
            EXPECT_TRUE(StateOf(c) == cBefore) << "the third file stays untouched";
    }
}

// n files give n lines: the 16-character key name whole, ä as DOS 84, é kept as E9.
TEST_F(CryptBatch, EachDoneFileAppendsOneLineInTheDosCodePage) {
    const std::string names[] = {"brief.txt", "b\xC3\xA4r.txt", "caf\xC3\xA9.txt"};
    const std::string oemNames[] = {"brief.txt", "b\x84r.txt", "caf\xE9.txt"};
    std::vector<std::string> paths;
    for (const std::string &n : names)
        paths.push_back(File(n, "Inhalt von " + n));
    Run(paths);
    EXPECT_TRUE(screens.empty());
    std::string expected;
    for (const std::string &n : oemNames)
        expected += LogLine(kEncryptedLead, files.Path() + n);
    EXPECT_EQ(Log(), expected);

    dialog.mode = 0;
    Run(paths);
    for (const std::string &n : oemNames)
        expected += LogLine(kDecryptedLead, files.Path() + n);
    EXPECT_EQ(Log(), expected);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(paths[i]), "Inhalt von " + names[i]);
}

// A path far beyond 128 bytes is processed and logged whole.
TEST_F(CryptBatch, ALongPathIsProcessedAndLoggedWhole) {
    std::string folder = files.Path();
    for (int i = 0; i < 4; ++i) {
        folder += std::string(60, char('p' + i)) + "/";
        std::filesystem::create_directory(folder);
    }
    const std::string path = folder + "langer.name.mit.punkten.txt";
    WriteFile(path, "tief");
    ASSERT_GT(path.size(), 260u);
    Run({path});
    EXPECT_EQ(Log(), LogLine(kEncryptedLead, path));
    EXPECT_NE(ReadFile(path), "tief");
}

// Names at the edges of what the file system allows: 255 bytes, dots, a newline. Each is
// processed and logged on one line of its own, the newline written as '?'.
TEST_F(CryptBatch, UnusualNamesAreProcessedAndLoggedOnOneLineEach) {
    const std::string names[] = {std::string(251, 'n') + ".txt", "..punkte...txt.",
                                 "zwei\nzeilen.txt"};
    const std::string logged[] = {names[0], names[1], "zwei?zeilen.txt"};
    std::vector<std::string> paths;
    for (const std::string &n : names)
        paths.push_back(File(n, "Inhalt"));
    ASSERT_EQ(names[0].size(), 255u);
    Run(paths);
    EXPECT_TRUE(screens.empty());
    std::string expected;
    for (const std::string &n : logged)
        expected += LogLine(kEncryptedLead, files.Path() + n);
    EXPECT_EQ(Log(), expected);
    for (const std::string &p : paths) {
        ASSERT_EQ(DecryptOneFile(p, kKey, false, CIPHER_SOFTWARE), CRYPT_OK) << p;
        EXPECT_EQ(ReadFile(p), "Inhalt");
    }
}

// The log cannot be written: its message once, every file still processed, no further
// line attempted (a log file that would take it appears after the first failure), and
// the dialog told to switch its log option off.
TEST_F(CryptBatch, AFailedLogWriteIsShownOnceAndStopsLoggingForTheRun) {
    std::filesystem::create_directory(dialog.logPath);
    const std::string plain[] = {"eins", "zwei", "drei"};
    std::vector<std::string> paths;
    for (const std::string &p : plain)
        paths.push_back(File(p + ".txt", p));
    kit.display.Step([this] {
        screens.push_back(kit.display.Text());
        std::filesystem::remove(dialog.logPath);
    });
    kit.display.Key(kit::KEY_ENTER);
    Run(paths);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Has(screens[0], "║ Fehler beim Schreiben der LOG-Datei."));
    EXPECT_TRUE(Has(screens[0], "║ Die LOG-Datei wird nicht weiter beschrieben"));
    EXPECT_FALSE(Has(screens[0], "Abbruch"));
    EXPECT_FALSE(Has(screens[0], "eins.txt"));
    EXPECT_FALSE(std::filesystem::exists(dialog.logPath)) << "a further line was attempted";
    EXPECT_EQ(Queued(), std::vector<int>{CRYPT_TOGGLE_LOG});
    EXPECT_TRUE(dialog.logEnabled) << "the dialog switches it, through the posted command";
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(DecryptOneFile(paths[i], kKey, false, CIPHER_SOFTWARE), CRYPT_OK) << i;
        EXPECT_EQ(ReadFile(paths[i]), plain[i]);
    }
}

TEST_F(CryptBatch, LoggingSwitchedOffWritesNothing) {
    dialog.logEnabled = false;
    Run({File("a.txt", "a"), File("b.txt", "b")});
    EXPECT_FALSE(std::filesystem::exists(dialog.logPath));
    EXPECT_TRUE(Queued().empty());
}

// A changed seal: the "MAC-Fehler" line stands in the log before the question; Abbruch
// keeps the file encrypted, OK and a closed window decrypt it; no further line.
TEST_F(CryptBatch, AChangedSealIsLoggedThenAskedAndTheAnswerCarriedOut) {
    struct Case {
        const char *name;
        void (CryptBatch::*answer)();
        bool decrypted;
    } cases[] = {
        {"Abbruch", &CryptBatch::Cancel, false},
        {"OK", &CryptBatch::Ok, true},
        {"window closed", &CryptBatch::Close, true},
    };
    const std::string plain = Pattern(5000, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screens.clear();
        std::filesystem::remove(dialog.logPath);
        const std::string path = Encrypted("siegel.txt", plain, kKey, true);
        std::string bytes = ReadFile(path);
        bytes[kHeader + 100] ^= 0x01;
        std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        WriteFile(path, bytes);
        std::string logAtQuestion;
        kit.display.Step([&] { logAtQuestion = Log(); });
        (this->*c.answer)();
        dialog.mode = 0;
        dialog.seal = 1;
        Run({path});
        const std::string macLine = LogLine(kSealErrorLead, path);
        EXPECT_EQ(logAtQuestion, macLine);
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_TRUE(Has(screens[0], "║ Dateisiegel-Fehler. Die Datei wurde manipuliert."));
        EXPECT_TRUE(Has(screens[0], "║ " + path));
        if (c.decrypted) {
            // The changed byte garbles its block and one bit of the next; the rest is plain.
            const std::string now = ReadFile(path);
            EXPECT_EQ(now.size(), plain.size());
            EXPECT_TRUE(now.substr(0, 96) == plain.substr(0, 96));
            EXPECT_TRUE(now.substr(112) == plain.substr(112));
        } else {
            EXPECT_TRUE(ReadFile(path) == bytes) << "kept encrypted, as it was";
        }
        EXPECT_EQ(engine_test::NamesIn(files.Path()), std::set<std::string>{"siegel.txt"});
        EXPECT_EQ(Log(), macLine) << "no line follows the MAC line";
        std::filesystem::remove(path);
    }
}

// A version 0 file decrypted with seal check: decrypted, message 160 with its path, no
// log line; Abbruch there ends the run.
TEST_F(CryptBatch, AVersionZeroFileIsDecryptedAndReportedWithoutALogLine) {
    const std::string old = File("alt.txt", fixture::VersionZeroFile(kKey, "alt"));
    const std::string next = Encrypted("neu.txt", "neu");
    const FileState nextBefore = StateOf(next);
    dialog.mode = 0;
    dialog.seal = 1;
    Cancel();
    Run({old, next});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Has(screens[0], "║ Diese Datei wurde mit einer früheren Version"));
    EXPECT_TRUE(Has(screens[0], "║ " + old));
    EXPECT_EQ(ReadFile(old), "alt");
    EXPECT_FALSE(std::filesystem::exists(dialog.logPath));
    EXPECT_TRUE(StateOf(next) == nextBefore);
}

// Esc while a file is in hand asks "Nach dieser Datei abbrechen ?": Ja finishes that
// file and leaves the rest untouched; Nein goes on.
TEST_F(CryptBatch, EscInTheProgressWindowEndsTheRunAfterTheFileInHand) {
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "Ja" : "Nein");
        screens.clear();
        const std::string first = File("gross.bin", Pattern(8 * 32768, 4));
        const std::string second = File("zwei.txt", "zwei");
        const std::string third = File("drei.txt", "drei");
        const FileState secondBefore = StateOf(second), thirdBefore = StateOf(third);
        kit.display.WhileBusy([&] { kit.display.Key(kit::KEY_ESC); });
        stop ? Ok() : Answer(U'n', kit::MOD_ALT);
        Run({first, second, third});
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_TRUE(Has(screens[0], "║ Nach dieser Datei abbrechen ? "));
        EXPECT_TRUE(Has(screens[0], "Ja"));
        EXPECT_TRUE(Has(screens[0], "Nein"));
        EXPECT_TRUE(Has(screens[0], "Bitte warten")) << "the question stands over the progress";
        ASSERT_EQ(DecryptOneFile(first, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
        EXPECT_TRUE(ReadFile(first) == Pattern(8 * 32768, 4)) << "the file in hand was done whole";
        if (stop) {
            EXPECT_TRUE(StateOf(second) == secondBefore);
            EXPECT_TRUE(StateOf(third) == thirdBefore);
        } else {
            EXPECT_NE(ReadFile(second), "zwei");
            EXPECT_NE(ReadFile(third), "drei");
        }
        for (const std::string &p : {first, second, third})
            std::filesystem::remove(p);
    }
}

// Keys and clicks typed while the run works are meant for no window: they are dropped
// and answer no later message.
TEST_F(CryptBatch, InputDuringTheRunAnswersNoLaterMessage) {
    const std::string first = File("gross.bin", Pattern(4 * 32768, 5));
    const std::string encrypted = Encrypted("schon.txt", "schon");
    const std::string last = File("letzte.txt", "letzte");
    kit.display.WhileBusy([&] {
        kit.display.Key(kit::KEY_ENTER);
        kit.display.Type("o");
        kit.display.Click(40, 12);
    });
    Cancel();
    Run({first, encrypted, last});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Has(screens[0], "║ Die Datei ist bereits verschlüsselt: "));
    EXPECT_EQ(ReadFile(last), "letzte") << "Abbruch answered the message, not the Enter";
    EXPECT_TRUE(Queued().empty());
}

// The log's failure reaches the dialog even when further messages follow in the run:
// no message window takes the dialog's command for itself.
TEST_F(CryptBatch, TheLogOptionCommandOutlivesLaterMessages) {
    std::filesystem::create_directory(dialog.logPath);
    const std::string plain = File("a.txt", "a");
    const std::string encrypted = Encrypted("b.txt", "b");
    Ok(); // the log's message
    Ok(); // "bereits verschlüsselt"
    Run({plain, encrypted});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(Has(screens[1], "Die Datei ist bereits verschlüsselt:"));
    EXPECT_EQ(Queued(), std::vector<int>{CRYPT_TOGGLE_LOG});
}

// The screen follows a large file without being redrawn for every chunk: at most about
// ten times a second, besides showing and taking off the window.
TEST_F(CryptBatch, ALargeFileRedrawsTheScreenAtMostTenTimesASecond) {
    const std::string path = File("gross.bin", Pattern(4 << 20, 7));
    const int before = kit.display.Flushes();
    const auto start = std::chrono::steady_clock::now();
    dialog.seal = 1;
    Run({path});
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const int flushes = kit.display.Flushes() - before;
    EXPECT_LE(flushes, 3 + 1 + elapsed.count() / 100) << elapsed.count() << " ms";
    EXPECT_GE(flushes, 2) << "shown and taken off";
}

// A write error in the middle of the second of three files: its message with the path,
// the second file unchanged, OK finishes the third.
TEST_F(CryptBatch, AWriteErrorInTheSecondFileIsShownAndOkFinishesTheThird) {
    dialog.logEnabled = false;
    const std::string plain = Pattern(3 * 32768 + 5, 6);
    int writesPerFile = 0;
    {
        dos::ScopedFaultFs fs;
        Run({File("m.txt", plain)});
        writesPerFile = fs->Calls(dos::FileOp::Write);
        std::filesystem::remove(files / "m.txt");
    }
    ASSERT_GT(writesPerFile, 3);
    const std::string a = File("a.txt", plain), b = File("b.txt", plain), c = File("c.txt", plain);
    const FileState bBefore = StateOf(b);
    dos::ScopedFaultFs fs;
    fs->FailNth(dos::FileOp::Write, writesPerFile + 2, ENOSPC);
    Ok();
    Run({a, b, c});
    EXPECT_TRUE(fs->Fired());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Has(screens[0], "║ Schreibfehler beim Bearbeiten der Datei: "));
    EXPECT_TRUE(Has(screens[0], "║ " + b + " "));
    EXPECT_TRUE(StateOf(b) == bBefore);
    EXPECT_EQ(engine_test::NamesIn(files.Path()),
              (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
    for (const std::string &p : {a, c}) {
        ASSERT_EQ(DecryptOneFile(p, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
        EXPECT_TRUE(ReadFile(p) == plain);
    }
}

} // namespace
