/*
 * Tests the log from the text of a line to the bytes in the file. The line functions take key
 * names in ISO 8859 bytes and paths in UTF-8; WriteLogLine appends the line in the DOS code page
 * with CR LF. It returns 0 on success and also when logging is off, and 140 when the file cannot
 * be opened, written or closed or is no regular file. The fixture supplies a temporary folder, the
 * log's path and the logging switch.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "app/logfile/logfile.h"
#include "platform/dos/fault_file_system.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

class LogFile : public ::testing::Test {
  protected:
    // Reads from the folder and not through logPath, which a test may point elsewhere.
    std::string Log() const { return ReadFile(dir / "RODURADA.LOG"); }
    TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::string logPath = dir / "RODURADA.LOG";
    bool logging = true;
};

TEST(ToOemUmlauts, ConvertsTheSevenGermanLettersOnly) {
    EXPECT_EQ(ToOemUmlauts("\xC4\xD6\xDC\xDF\xE4\xF6\xFC"), "\x8E\x99\x9A\xE1\x84\x94\x81");
    // Bytes outside the seven letters pass unchanged, even where the DOS code page shows another
    // character for them.
    EXPECT_EQ(ToOemUmlauts("\xE9\xE0 abc \x80"), "\xE9\xE0 abc \x80");
    // "Müller" needs 7 bytes with its closing zero, since each letter stays one byte.
    char out[8];
    ToOemUmlauts(out, "M\xFCller");
    EXPECT_STREQ(out, "M\x81ller");
}

// The bytes each line has in the file: DOS code page, CR LF.
TEST_F(LogFile, LinesInTheDosCodePage) {
    // Some literals are split because a hex escape takes in every hex digit after it: "\xDF"
    // followed directly by "e" would be read as one number. In the last case the three bytes of
    // one Chinese character become a single '?', and the stray FF becomes another.
    struct Case {
        std::string line;
        std::string bytes;
    } cases[] = {
        {EncryptedLogLine("Schl\xFC"
                          "ssel-16-Zeichen",
                          "/home/u/b\xC3\xA4r.txt"),
         "Verschl\x81sselt mit: \"Schl\x81ssel-16-Zeichen\"  Datei: \"/home/u/b\x84r.txt\"\r\n"},
        {DecryptedLogLine("K", "/d/caf\xC3\xA9"),
         "Entschl\x81sselt mit: \"K\"  Datei: \"/d/caf\xE9\"\r\n"},
        {SealErrorLogLine("K", "/d/x"), "MAC-Fehler: Schl\x81ssel: \"K\"  Datei: \"/d/x\"\r\n"},
        {KeyCreatedLogLine("Gr\xF6\xDF"
                           "e"),
         "Schl\x81ssel \"Gr\x94\xE1"
         "e\" erzeugt\r\n"},
        {KeyDeletedLogLine("A"), "Schl\x81ssel \"A\" gel\x94scht\r\n"},
        // A path character the code page cannot hold, and a byte that is not UTF-8.
        {EncryptedLogLine("K", "/d/\xE4\xB8\xAD-\xFF"),
         "Verschl\x81sselt mit: \"K\"  Datei: \"/d/?-?\"\r\n"},
    };
    std::string expected;
    for (const auto &c : cases) {
        // The whole file is compared after each line, which shows that lines are appended and
        // earlier ones stay intact.
        ASSERT_EQ(WriteLogLine(logPath, logging, c.line), 0);
        expected += c.bytes;
        EXPECT_EQ(Log(), expected);
    }
}

TEST_F(LogFile, NothingIsWrittenWhileLoggingIsOff) {
    logging = false;
    EXPECT_EQ(WriteLogLine(logPath, logging, KeyCreatedLogLine("A")), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.LOG"));
}

TEST_F(LogFile, FailuresGive140) {
    std::filesystem::create_directory(dir / "RODURADA.LOG");
    EXPECT_EQ(WriteLogLine(logPath, logging, KeyCreatedLogLine("A")), 140);
    // The folder has to go before the injected faults, or it would cause the 140 by itself.
    std::filesystem::remove(dir / "RODURADA.LOG");

    logPath = dir / "fehlt/RODURADA.LOG";
    EXPECT_EQ(WriteLogLine(logPath, logging, KeyCreatedLogLine("A")), 140);
    logPath = dir / "RODURADA.LOG";

    for (dos::FileOp op : {dos::FileOp::Open, dos::FileOp::Write, dos::FileOp::Close}) {
        // Made anew in each round, so the first call of the operation is counted from the start.
        dos::ScopedFaultFs fs;
        fs->FailNth(op, 1, op == dos::FileOp::Write ? ENOSPC : EIO);
        EXPECT_EQ(WriteLogLine(logPath, logging, KeyCreatedLogLine("A")), 140)
            << static_cast<int>(op);
        // Proves that the 140 came from the injected fault. A failing close counts too, even
        // though the write before it succeeded.
        EXPECT_TRUE(fs->Fired());
    }
}

TEST_F(LogFile, FifoInTheLogsPlaceFailsInsteadOfHanging) {
    // Opening a FIFO for writing normally blocks until a reader appears, and there is none here.
    ASSERT_EQ(::mkfifo((dir / "RODURADA.LOG").c_str(), 0600), 0);
    EXPECT_EQ(WriteLogLine(logPath, logging, KeyCreatedLogLine("A")), 140);
}

// Only a regular file is the log: nothing is ever written through anything else in its
// place, least of all through a symbolic link to another file.
TEST_F(LogFile, WhatIsNoRegularFileInTheLogsPlaceGets140AndNothingThroughIt) {
    const std::string target = dir / "other-file";
    struct Case {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"a symbolic link", [&] { std::filesystem::create_symlink(target, logPath); }},
        {"a dangling symbolic link",
         [&] { std::filesystem::create_symlink(dir / "nowhere", logPath); }},
        {"a folder", [&] { std::filesystem::create_directory(logPath); }},
    };
    for (const auto &c : cases) {
        // Written anew for each case, so an earlier one cannot affect the result.
        WriteFile(target, "unchanged");
        c.make();
        EXPECT_EQ(WriteLogLine(logPath, logging, KeyCreatedLogLine("A")), 140) << c.what;
        EXPECT_EQ(ReadFile(target), "unchanged") << c.what;
        // An ordinary creating open follows a dangling link and would make this file.
        EXPECT_FALSE(std::filesystem::exists(dir / "nowhere")) << c.what;
        // Removes the link itself, not its target, and clears the place for the next case.
        std::filesystem::remove(logPath);
    }
}

// A name or path with a line end, or any control character, cannot start a line of its
// own: each such character is written as '?'.
TEST_F(LogFile, ControlCharactersInNamesAndPathsAreWrittenAsQuestionMarks) {
    const std::string forged = "/tmp/a\nEntschl\xC3\xBCsselt mit: \"X\"  Datei: \"/etc/passwd\r";
    // The tab in the key name, the line feed and the carriage return in the path, and DEL in the
    // next line all count as control characters. The forged entry stays inside the quotes of one
    // line.
    ASSERT_EQ(WriteLogLine(logPath, logging, EncryptedLogLine("K\t1", forged)), 0);
    ASSERT_EQ(WriteLogLine(logPath, logging, KeyDeletedLogLine("N\x7F\x01")), 0);
    EXPECT_EQ(Log(), "Verschl\x81sselt mit: \"K?1\"  Datei: \"/tmp/a?Entschl\x81sselt mit: \"X\"  "
                     "Datei: \"/etc/passwd?\"\r\n"
                     "Schl\x81ssel \"N??\" gel\x94scht\r\n");
}

} // namespace
