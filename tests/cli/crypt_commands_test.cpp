/*
 * Runs the built velmcrypt on real files and checks its exit status, messages, log and resulting
 * file contents. The Cli fixture gives each test its own program copy, and the test files lie in
 * that same directory, next to RODURADA.LOG and RODURADA.INI. Most tests use Run; those that need
 * a terminal, a full pipe or a pipe without a reader as standard error start the program through
 * StartWithStandardError. Expected sizes follow one rule: a 64-byte header, then the data filled
 * up to a multiple of 8.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <sys/stat.h>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/result_messages.h"
#include "tests/cli/velmcrypt_runner.h"

namespace {

// Two keys that differ, so that a file encrypted with one must be refused with the other.
const std::string kKeyArg = "--key-hex=133457799BBCDFF1";
const std::string kOtherKeyArg = "--key-hex=0e329232ea6d0d73";

// Byte i is i * 31 + 7 modulo 256, so the text starts 7, 38, 69 and repeats every 256 bytes. Being
// computed, it can be built again for the comparison after decryption.
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 31 + 7);
    return s;
}

bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Counts the entries of the directory itself, folders included, without descending into them.
std::size_t CountNames(const std::string &dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto &e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

// Googletest constructs the fixture anew for each test, so log, settings and files never carry
// over from one test to another.
struct Cli : ::testing::Test {
    VelmcryptCopy program;
    std::string File(const std::string &name, const std::string &bytes) {
        std::string path = program / name;
        WriteFile(path, bytes);
        return path;
    }
};

TEST_F(Cli, UsageErrorsExitWithTwoAndShowTheUsage) {
    const std::string f = File("f.txt", "data");
    // Each entry breaks one rule of the command line: a missing command, key or file, a malformed
    // or doubled key, an unknown option, a value where none belongs, or an option of another
    // command.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", f},
        {"encrypt", f},
        {"encrypt", kKeyArg},
        {"encrypt", "--key-hex=1234", f},
        {"encrypt", "--key-hex=ZZ3457799BBCDFF1", f},
        {"encrypt", kKeyArg, "--key=name", f},
        {"encrypt", kKeyArg, "--bogus", f},
        {"encrypt", kKeyArg, "--seal=yes", f},
        {"decrypt", kKeyArg, "--seal", f},
        {"decrypt", kKeyArg, "--on-seal-error=maybe", f},
        {"check", kKeyArg, f},
        {"check", kKeyArg, "--for=both", f},
        {"inspect"},
        {"inspect", kKeyArg, f},
    };
    for (const auto &args : cases) {
        std::string shown;
        for (const auto &a : args)
            shown += a + " ";
        CliResult r = program.Run(args);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_TRUE(Contains(r.err, "Hilfe: velmcrypt --help")) << shown << r.err;
        // The searched digits occur both in the valid key and in the malformed one, so a single
        // check covers accepted and rejected keys.
        EXPECT_FALSE(Contains(r.err, "3457799")) << "the key digits are never shown";
    }
    // No usage error may have touched the file that most of the cases name.
    EXPECT_EQ(ReadFile(f), "data");
}

TEST_F(Cli, EncryptsAndDecryptsSeveralFilesAndLogsEach) {
    const std::string a = File("a.txt", Pattern(100000)), b = File("b.txt", "short");
    CliResult enc = program.Run({"encrypt", "--seal", kKeyArg, a, b});
    EXPECT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.err, "");
    // 100000 is a multiple of 8, so nothing is added to the data: a full last block gets no extra
    // one.
    EXPECT_EQ(ReadFile(a).size(), 64 + 100000u);
    CliResult dec = program.Run({"decrypt", kKeyArg, a, b});
    EXPECT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(ReadFile(a), Pattern(100000));
    EXPECT_EQ(ReadFile(b), "short");
    // Log lines in the DOS code page: ü is 81, and the key's digits never appear.
    const std::string hexName = "(Hex-Schl\x81ssel)";
    // The log is opened for appending: the two lines of the encrypt run stay in front of those of
    // the decrypt run. The \x81 escapes end where they should because the s after them is no hex
    // digit.
    const std::string expected = "Verschl\x81sselt mit: \"" + hexName + "\"  Datei: \"" + a +
                                 "\"\r\n" + "Verschl\x81sselt mit: \"" + hexName + "\"  Datei: \"" +
                                 b + "\"\r\n" + "Entschl\x81sselt mit: \"" + hexName +
                                 "\"  Datei: \"" + a + "\"\r\n" + "Entschl\x81sselt mit: \"" +
                                 hexName + "\"  Datei: \"" + b + "\"\r\n";
    EXPECT_EQ(ReadFile(program / "RODURADA.LOG"), expected);
}

TEST_F(Cli, TheExitStatusIsTheCodeOfTheFirstFileNotDone) {
    const std::string a = File("a.txt", "one"), c = File("c.txt", "three");
    const std::string missing = program / "b.txt";
    CliResult r = program.Run({"encrypt", kKeyArg, a, missing, c});
    // The missing file stands in the middle, so the check of c below shows that the run goes on
    // after a failure.
    EXPECT_EQ(r.status, CRYPT_READ_ERROR);
    EXPECT_EQ(r.err, "Lesefehler beim Bearbeiten der Datei:\n" + missing + "\n");
    // 3 bytes fill up to 8, and 64 + 8 is 72; the 5 bytes of c give the same.
    EXPECT_EQ(ReadFile(a).size(), 72u);
    EXPECT_EQ(ReadFile(c).size(), 72u);

    r = program.Run({"decrypt", kOtherKeyArg, a, c});
    EXPECT_EQ(r.status, CRYPT_WRONG_KEY);
    // Both files fail, and the messages come in the order of the arguments.
    EXPECT_EQ(r.err, "Falscher Schlüssel für die Datei:\n" + a +
                         "\nFalscher Schlüssel für die Datei:\n" + c + "\n");
}

// With two different codes the status tells the first file not done from the last.
TEST_F(Cli, OfTwoDifferentCodesTheFirstIsTheExitStatus) {
    const std::string plain = File("plain.txt", "not encrypted");
    const std::string missing = program / "gone.txt";
    const struct {
        std::vector<std::string> files;
        int status;
    } cases[] = {
        {{plain, missing}, CRYPT_NOT_ENCRYPTED},
        {{missing, plain}, CRYPT_READ_ERROR},
    };
    // Trying the pair in both orders rules out a status taken from the last file or from the
    // larger of the two codes.
    for (const auto &c : cases) {
        std::vector<std::string> args = {"decrypt", kKeyArg};
        args.insert(args.end(), c.files.begin(), c.files.end());
        CliResult r = program.Run(args);
        EXPECT_EQ(r.status, c.status) << c.files[0] << " then " << c.files[1] << "\n" << r.err;
    }
    EXPECT_EQ(ReadFile(plain), "not encrypted");
}

// Asks for both directions before and after encrypting. At each stage one direction answers 0 and
// the other gives the code that tells why it would be refused.
TEST_F(Cli, CheckChangesNothing) {
    const std::string f = File("f.txt", "plain");
    EXPECT_EQ(program.Run({"check", "--for=encrypt", kKeyArg, f}).status, 0);
    EXPECT_EQ(program.Run({"check", "--for=decrypt", kKeyArg, f}).status, CRYPT_NOT_ENCRYPTED);
    ASSERT_EQ(program.Run({"encrypt", kKeyArg, f}).status, 0);
    const std::string encrypted = ReadFile(f);
    EXPECT_EQ(program.Run({"check", "--for=encrypt", kKeyArg, f}).status, CRYPT_ENCRYPTED);
    EXPECT_EQ(program.Run({"check", "--for=decrypt", kOtherKeyArg, f}).status, CRYPT_WRONG_KEY);
    EXPECT_EQ(program.Run({"check", "--for=decrypt", kKeyArg, f}).status, 0);
    EXPECT_EQ(ReadFile(f), encrypted);
}

TEST_F(Cli, InspectShowsTheHeaderWithoutAKey) {
    // The file is made read-only before encryption, so the run must cope with that, and the
    // attributes shown by inspect are those of a read-only file.
    const std::string f = File("f.txt", Pattern(1234));
    ::chmod(f.c_str(), 0444);
    ASSERT_EQ(program.Run({"encrypt", "--seal", kKeyArg, f}).status, 0);
    CliResult r = program.Run({"inspect", f});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              f + "\n  Version:        2\n  Klartextlänge:  1234 Bytes\n  Dateisiegel:    ja\n"
                  "  Attribute:      21\n");
    const std::string plain = File("p.txt", "not encrypted");
    // 40 bytes are less than the 64 of the header, so this file must be reported as having a
    // defective header and not as unencrypted.
    const std::string cut = File("cut.txt", ReadFile(f).substr(0, 40));
    r = program.Run({"inspect", plain, cut});
    // Both files fail; the status belongs to the first.
    EXPECT_EQ(r.status, CRYPT_NOT_ENCRYPTED);
    EXPECT_EQ(r.err, "Die Datei ist nicht verschlüsselt:\n" + plain +
                         "\nDie Datei besitzt einen defekten Header:\n" + cut + "\n");
}

TEST_F(Cli, ASealErrorKeepsTheFileOrDecryptsItOnRequest) {
    const std::string f = File("f.txt", Pattern(5000));
    ASSERT_EQ(program.Run({"encrypt", "--seal", kKeyArg, f}).status, 0);
    std::string tampered = ReadFile(f);
    // Index 2000 lies behind the 64-byte header, at byte 1936 of the encrypted data, so the header
    // stays intact and only the seal can reveal the change.
    tampered[2000] ^= 0x04;
    ::chmod(f.c_str(), 0600);
    WriteFile(f, tampered);

    CliResult r = program.Run({"decrypt", kKeyArg, f});
    EXPECT_EQ(r.status, CRYPT_SEAL_MISMATCH);
    // What --on-seal-error did, not the windowed program's question.
    EXPECT_EQ(r.err, "Dateisiegel-Fehler. Die Datei wurde manipuliert.\nDie Datei kann nicht "
                     "korrekt entschlüsselt werden.\n" +
                         f + "\nDie verschlüsselte Datei wurde behalten (--on-seal-error=keep).\n");
    EXPECT_FALSE(Contains(r.err, "Abbruch"));
    EXPECT_EQ(ReadFile(f), tampered);
    EXPECT_TRUE(Contains(ReadFile(program / "RODURADA.LOG"),
                         "MAC-Fehler: Schl\x81ssel: \"(Hex-Schl\x81ssel)\"  Datei: \"" + f));
    // f.txt, the log and the three files of the program copy make five; a leftover output file
    // would be the sixth.
    EXPECT_EQ(CountNames(program.Dir().Path()), 5u) << "no output file left";

    r = program.Run({"decrypt", "--on-seal-error=decrypt", kKeyArg, f});
    EXPECT_EQ(r.status, 0);
    // Only the length can be compared, because the flipped bit damages part of the plaintext.
    EXPECT_EQ(ReadFile(f).size(), 5000u);
    EXPECT_TRUE(Contains(r.err, "manipuliert.\nDie Datei kann nicht korrekt entschlüsselt "
                                "werden.\n" +
                                    f +
                                    "\nDie Datei wurde trotzdem entschlüsselt "
                                    "(--on-seal-error=decrypt).\n"))
        << r.err;
    EXPECT_FALSE(Contains(r.err, "Abbruch"));
}

// A missing seal counts as a seal error by default: the file stays encrypted until --no-seal-check
// gives up the check.
TEST_F(Cli, AFileWithoutSealNeedsNoSealCheckToDecrypt) {
    const std::string f = File("f.txt", "no seal here");
    ASSERT_EQ(program.Run({"encrypt", kKeyArg, f}).status, 0);
    CliResult r = program.Run({"decrypt", kKeyArg, f});
    EXPECT_EQ(r.status, CRYPT_NO_SEAL);
    EXPECT_EQ(r.err, "Zu der Datei wurde kein Dateisiegel gespeichert.\n" + f +
                         "\nDie verschlüsselte Datei wurde behalten (--on-seal-error=keep).\n");
    // The 12 bytes of text fill up to 16.
    EXPECT_EQ(ReadFile(f).size(), 64u + 16u);
    EXPECT_EQ(program.Run({"decrypt", "--no-seal-check", kKeyArg, f}).status, 0);
    EXPECT_EQ(ReadFile(f), "no seal here");
}

TEST_F(Cli, TheBoardRunsFromTheSettingsFile) {
    const std::string f = File("f.txt", Pattern(70000));
    // No settings file: no board to use.
    CliResult r =
        program.RunWithEnvironment({"encrypt", "--board", kKeyArg, f}, {"QUADWIN_BOARD=0x300"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "RODURADA.INI"));
    // With byte 1 left at 0 and byte 2 set to 3 the address is 0 + 3 * 256 = 768, which is 0x300.
    std::string settings(16, '\0');
    settings[2] = 0x03; // 0x300, little-endian in bytes 1-2
    WriteFile(program / "RODURADA.INI", settings);
    // A settings file but no board plugged in.
    EXPECT_EQ(program.Run({"encrypt", "--board", kKeyArg, f}).status, 1);
    // Neither refused run may have changed the file.
    EXPECT_EQ(ReadFile(f), Pattern(70000));

    // The board needs both parts, the address in the settings file and the emulated board from the
    // environment; each was missing once above.
    r = program.RunWithEnvironment({"encrypt", "--seal", "--board", kKeyArg, f},
                                   {"QUADWIN_BOARD=0x300"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The board and the software library write and read the same files.
    EXPECT_EQ(program.Run({"check", "--for=decrypt", kKeyArg, f}).status, 0);
    EXPECT_EQ(program.Run({"decrypt", kKeyArg, f}).status, 0);
    // The file was encrypted on the board and decrypted without it, so the data crossed from one
    // implementation to the other.
    EXPECT_EQ(ReadFile(f), Pattern(70000));
}

// A file name cannot drive the terminal: control characters in paths are shown escaped,
// as `ls -b` shows them; and the log keeps one line for the file.
TEST_F(Cli, PathsAreShownEscapedAndANewlineInANameGivesOneLogLine) {
    // The name holds one of each kind to be escaped: a newline, the escape character, a space, a
    // backslash and a byte above 0x7F.
    const std::string missing = program / "a\nb\x1b[2J c\\d\xff.txt";
    CliResult r = program.Run({"encrypt", kKeyArg, missing});
    EXPECT_EQ(r.status, CRYPT_READ_ERROR);
    // The escape character 0x1B is 033 in octal and 0xFF is 377, the backslash is doubled and the
    // space gets a backslash in front.
    EXPECT_EQ(r.err, "Lesefehler beim Bearbeiten der Datei:\n" + program.Dir().Path() +
                         "a\\nb\\033[2J\\ c\\\\d\\377.txt\n");
    const std::string named = File("zwei\nZeilen\r.txt", "x");
    r = program.Run({"encrypt", kKeyArg, named});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = ReadFile(program / "RODURADA.LOG");
    // The whole log is compared, so the failed run above must have written nothing. The newline
    // and the carriage return each become one question mark.
    EXPECT_EQ(log, "Verschl\x81sselt mit: \"(Hex-Schl\x81ssel)\"  Datei: \"" +
                       program.Dir().Path() + "zwei?Zeilen?.txt\"\r\n");
}

// "--" ends the options, --dir included: what follows is a file.
TEST_F(Cli, DoubleDashEndsEveryOption) {
    // If the argument were still taken as an option there would be no file at all, and the status
    // would be 2 as for other usage errors.
    CliResult r = program.Run({"encrypt", kKeyArg, "--", "--dir=/nowhere/x"});
    EXPECT_EQ(r.status, CRYPT_READ_ERROR) << r.err;
    EXPECT_TRUE(Contains(r.err, "--dir=/nowhere/x")) << r.err;
    const std::string f = File("--seal", "data");
    r = program.Run({"encrypt", "--dir=" + program.Dir().Path(), kKeyArg, "--", f});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(f).size(), 64u + 8u);
}

// Code 100 says on a further line why the file may not be processed.
TEST_F(Cli, CodeHundredSaysWhy) {
    const std::string plain = File("plain.txt", "data");
    const std::string link = program / "link.txt", folder = program / "ordner",
                      fifo = program / "fifo", twice = program / "zweimal.txt",
                      large = program / "gross.bin", temp = File("brief.txt~", "x");
    std::filesystem::create_symlink(plain, link);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_hard_link(File("eins.txt", "data"), twice);
    WriteFile(large, "");
    // 0x100000000 is 4294967296 bytes, exactly 4 GiB and so the smallest size that is refused; one
    // byte less still fits in 32 bits.
    std::filesystem::resize_file(large, 0x100000000ULL); // sparse: takes no room
    const struct {
        std::string path;
        const char *why;
    } cases[] = {
        {link, "Die Datei ist eine symbolische Verknüpfung."},
        {folder, "Die Datei ist ein Verzeichnis (mit -r durchlaufen)."},
        {fifo, "Die Datei ist ein Gerät, eine FIFO oder ein Socket."},
        {twice, "Die Datei hat mehrere harte Verknüpfungen."},
        {large, "Die Datei ist 4 GiB groß oder größer."},
        {temp, "Der Name ist der einer temporären oder einer Sicherungsdatei (~ oder .tmp)."},
    };
    for (const auto &c : cases) {
        CliResult r = program.Run({"encrypt", kKeyArg, c.path});
        // One status serves all these reasons although its name speaks of temporary names only;
        // the last line of the message tells them apart.
        EXPECT_EQ(r.status, CRYPT_TEMP_NAME) << c.path;
        EXPECT_EQ(r.err, "Fehler beim Bearbeiten der Datei:\n" + c.path + "\n" + c.why + "\n");
    }
    // The link pointed at this file, so its unchanged text shows that the link was not followed.
    EXPECT_EQ(ReadFile(plain), "data");
}

// The log is a regular file or nothing: no line goes through a link, a FIFO or a folder
// in its place; every file is still done, and the run ends with 1 after the message.
TEST_F(Cli, ALogThatIsNoRegularFileTakesNoLineAndFailsTheRun) {
    // target is what a link in place of the log would lead to, and its text shows afterwards
    // whether a line got through.
    const std::string log = program / "RODURADA.LOG", target = program / "elsewhere";
    struct Case {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"a symbolic link", [&] { std::filesystem::create_symlink(target, log); }},
        {"a dangling symbolic link",
         [&] { std::filesystem::create_symlink(program / "nowhere", log); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(log); }},
    };
    for (const auto &c : cases) {
        WriteFile(target, "not a log");
        c.make();
        // Two files, so that the expected message, which appears once, also shows that the log is
        // given up after the first failure and not tried again.
        const std::string a = File("a.txt", "one"), b = File("b.txt", "two");
        CliResult r = program.Run({"encrypt", kKeyArg, a, b});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, "Fehler beim Schreiben der LOG-Datei.\nDie LOG-Datei wird nicht weiter "
                         "beschrieben\n")
            << c.what;
        EXPECT_EQ(ReadFile(a).size(), 64u + 8u) << c.what;
        EXPECT_EQ(ReadFile(b).size(), 64u + 8u) << c.what;
        EXPECT_EQ(ReadFile(target), "not a log") << c.what;
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(std::filesystem::exists(program / "nowhere")) << c.what;
        // Removes the link itself, not its target, and clears the place for the next case; a and b
        // go too, so that File starts from plain text again.
        std::filesystem::remove(log);
        std::filesystem::remove(a);
        std::filesystem::remove(b);
    }
}

TEST_F(Cli, AnotherProgramDirectoryTakesTheLog) {
    TempDir other;
    const std::string f = File("f.txt", "x");
    // The path of the temporary directory ends in a slash, and the option is given the folder
    // without it.
    ASSERT_EQ(program
                  .Run({"encrypt", "--dir=" + other.Path().substr(0, other.Path().size() - 1),
                        kKeyArg, f})
                  .status,
              0);
    EXPECT_TRUE(Contains(ReadFile(other / "RODURADA.LOG"), "Datei: \"" + f + "\""));
    EXPECT_FALSE(std::filesystem::exists(program / "RODURADA.LOG"));
}

} // namespace

namespace {

// Starts velmcrypt with fd as its standard error (and the test's own input and output).
pid_t StartWithStandardError(const VelmcryptCopy &program, const std::vector<std::string> &args,
                             int fd) {
    // The caller keeps its own copy of fd and must close it. Other descriptors are inherited as
    // well: a pipe's read end must be closed beforehand or marked close-on-exec, or the program
    // would hold a reader for its own messages.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, 2);
        ::close(fd);
        std::vector<char *> argv;
        std::string path = program.Program();
        argv.push_back(path.data());
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// Runs velmcrypt with its standard error on a pseudo-terminal; returns what it wrote there.
std::string RunOnTerminal(const VelmcryptCopy &program, const std::vector<std::string> &args) {
    int master = -1, slave = -1;
    // The returned text matches none of the expectations, so a missing pseudo-terminal fails the
    // test with its cause in view.
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return "no terminal";
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    pid_t pid = StartWithStandardError(program, args, slave);
    ::close(slave);
    std::string out;
    char buf[4096];
    // Output is read before waiting, because a program that fills the terminal's buffer would
    // otherwise never end. Once the last slave side is closed, read on Linux returns an error and
    // not 0, and the loop ends on either.
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(master);
    int ws;
    ::waitpid(pid, &ws, 0);
    return out;
}

// A standard error that nobody reads ends the run at the first message (SIGPIPE); the
// seal question is answered before that, so its empty output file never stays.
TEST_F(Cli, AStandardErrorNobodyReadsLeavesNoOutputFile) {
    const std::string f = File("f.txt", Pattern(5000));
    ASSERT_EQ(program.Run({"encrypt", kKeyArg, f}).status, 0);
    // The file has no seal, so both answers lead through the seal question. The bytes are kept so
    // that the second answer starts from the same state.
    const std::string encrypted = ReadFile(f);
    for (const char *answer : {"--on-seal-error=keep", "--on-seal-error=decrypt"}) {
        SCOPED_TRACE(answer);
        int pipeFds[2];
        // With the read end closed before the start, the first write to standard error raises
        // SIGPIPE in the program.
        ASSERT_EQ(::pipe(pipeFds), 0);
        ::close(pipeFds[0]);
        pid_t pid = StartWithStandardError(program, {"decrypt", answer, kKeyArg, f}, pipeFds[1]);
        ::close(pipeFds[1]);
        int ws;
        // The way the run ended is not examined; what counts is the state of the files.
        ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
        for (auto &e : std::filesystem::directory_iterator(program.Dir().Path()))
            EXPECT_EQ(e.path().filename().string().find(".$"), std::string::npos)
                << "left behind: " << e.path().filename();
        // The file must be either wholly encrypted or wholly decrypted. In the second case the
        // encrypted bytes are put back for the next answer.
        if (ReadFile(f) != encrypted) {
            EXPECT_EQ(ReadFile(f), Pattern(5000));
            ::chmod(f.c_str(), 0600);
            WriteFile(f, encrypted);
        }
    }
}

// True once process pid waits in a write to a full pipe; false after about 30 s.
bool WaitUntilBlockedInPipeWrite(pid_t pid) {
    for (int i = 0; i < 3000; ++i) {
        // On Linux this file names the kernel function in which the process sleeps. Searching for
        // a part of the name also accepts variants with something before or after it.
        std::string wchan = ReadFile("/proc/" + std::to_string(pid) + "/wchan");
        if (wchan.find("pipe_write") != std::string::npos)
            return true;
        ::usleep(10000);
    }
    return false;
}

// An interrupt ends a run whose messages nobody takes in: only the file operations hold
// signals, not the reporting after them.
TEST_F(Cli, AnInterruptEndsARunBlockedInItsMessages) {
    // Decrypting a file without a seal always brings a message, and that message is the write that
    // will block.
    const std::string f = File("f.txt", "no seal here");
    ASSERT_EQ(program.Run({"encrypt", kKeyArg, f}).status, 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A full pipe: the first message blocks.
    ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    const std::string fill(4096, 'x');
    // Writes that do not block go on until one fails because the pipe is full. The flag is cleared
    // afterwards because it belongs to the open pipe that the child inherits: left set, the
    // child's write would fail at once and not wait.
    while (::write(pipeFds[1], fill.data(), fill.size()) > 0) {
    }
    ::fcntl(pipeFds[1], F_SETFL, 0);
    ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    pid_t pid = StartWithStandardError(program, {"decrypt", kKeyArg, f}, pipeFds[1]);
    ::close(pipeFds[1]);
    // Waiting until the program really sleeps in its write makes sure that the signal arrives
    // while it is reporting and not during the file operations.
    ASSERT_TRUE(WaitUntilBlockedInPipeWrite(pid));
    ::kill(pid, SIGTERM);
    int ws = 0;
    pid_t ended = 0;
    // Asks every 10 ms for about 30 s, so that a held signal fails the test and does not hang it.
    for (int i = 0; i < 3000 && ended == 0; ++i) {
        ended = ::waitpid(pid, &ws, WNOHANG);
        if (ended == 0)
            ::usleep(10000);
    }
    // After SIGKILL the status shows that signal and not SIGTERM, so the check below fails as it
    // should.
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &ws, 0);
    }
    ::close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == SIGTERM) << "the interrupt was held";
    // f.txt, the log and the three program files.
    EXPECT_EQ(CountNames(program.Dir().Path()), 5u) << "no output file left";
}

TEST_F(Cli, ALargeFileShowsAProgressBarOnATerminal) {
    // 9 << 20 is 9437184 bytes, enough for the bar; the 100000 bytes of the small file must bring
    // none.
    const std::string large = File("large.bin", Pattern(9u << 20));
    const std::string small = File("small.bin", Pattern(100000));
    const std::string shown = RunOnTerminal(program, {"encrypt", kKeyArg, large});
    EXPECT_TRUE(Contains(shown, "100 % large.bin")) << shown.substr(0, 200);
    EXPECT_TRUE(Contains(shown, "[########################################]"));
    EXPECT_EQ(RunOnTerminal(program, {"encrypt", kKeyArg, small}), "");
    // Not a terminal: no bar.
    EXPECT_EQ(program.Run({"decrypt", "--no-seal-check", kKeyArg, large}).err, "");
}

// A run over several files shows the files and bytes done of how many, clears the line
// before each message, and leaves it cleared; -q shows nothing.
TEST_F(Cli, ARunOverSeveralFilesShowsItsProgressLineOnATerminal) {
    const std::vector<std::string> files = {File("a.bin", Pattern(300000)),
                                            File("b.bin", Pattern(300000)), File("e.txt", "")};
    std::vector<std::string> args = {"encrypt", "-v", kKeyArg};
    args.insert(args.end(), files.begin(), files.end());
    const std::string shown = RunOnTerminal(program, args);
    // The total is 300000 + 300000 + 0 = 600000 bytes; divided by 1024 this is 585.9, shown
    // rounded down.
    EXPECT_TRUE(Contains(shown, "0/3 Dateien, 0 KiB von 585 KiB  a.bin")) << shown;
    EXPECT_TRUE(Contains(shown, "\r\033[Kverschlüsselt: " + files[0])) << shown;
    // The empty file's message starts on a clear line, and the run ends with one.
    const std::string empty = ResultMessage(CRYPT_EMPTY_FILE);
    // Only the first line of the message is compared, up to its line break.
    EXPECT_TRUE(Contains(shown, "\r\033[K" + empty.substr(0, empty.find("\r\n")))) << shown;
    // Whatever follows the last newline may at most be the sequence that clears the line, so no
    // progress text is left standing.
    const std::string last = shown.substr(shown.rfind('\n') + 1);
    EXPECT_TRUE(last.empty() || last == "\r\033[K") << last;

    // Index 1 holds -v, which -q replaces.
    args[1] = "-q";
    // The first run has encrypted a.bin and b.bin, so a new plain file is added to give the quiet
    // run something to encrypt.
    args.push_back(File("c.bin", Pattern(1000)));
    EXPECT_EQ(RunOnTerminal(program, args), "");
}

} // namespace

namespace {

// Several files at once say and log exactly what one file after another says and logs,
// with the same exit status, in software and on the board.
TEST_F(Cli, SeveralFilesAtOnceSayAndLogWhatOneAfterAnotherDoes) {
    std::string settings(16, '\0');
    settings[2] = 0x03;
    WriteFile(program / "RODURADA.INI", settings);
    // Pairs each path with the bytes it holds before every run, so that all runs start from the
    // same state.
    std::vector<std::pair<std::string, std::string>> files;
    auto add = [&](const std::string &name, const std::string &bytes) {
        files.emplace_back(File(name, bytes), bytes);
    };
    add("klar.txt", Pattern(100000));
    add("leer.txt", "");
    const std::string missing = program / "fehlt.txt";
    // Each name stands for one outcome of decrypting: a large intact file, one with damaged data,
    // one without a seal, one under the other key, and three small intact ones.
    for (const char *name :
         {"gross.bin", "kaputt.bin", "ohne.bin", "fremd.bin", "k1.bin", "k2.bin", "k3.bin"}) {
        const std::string path =
            File(name, Pattern(std::string(name) == "gross.bin" ? 300000 : 4096));
        const bool sealed = std::string(name) != "ohne.bin";
        std::vector<std::string> args = {
            "encrypt", std::string(name) == "fremd.bin" ? kOtherKeyArg : kKeyArg, path};
        if (sealed)
            args.insert(args.begin() + 1, "--seal");
        ASSERT_EQ(program.Run(args).status, 0);
        std::string bytes = ReadFile(path);
        // Index 2064 is byte 2000 of the data behind the 64-byte header, so header and key check
        // still pass and the seal does not.
        if (std::string(name) == "kaputt.bin")
            bytes[64 + 2000] ^= 1;
        files.emplace_back(path, bytes);
    }
    std::vector<std::string> paths;
    for (const auto &f : files)
        paths.push_back(f.first);
    // Puts the missing file third, ahead of the large one. With several jobs the small files
    // behind the large one can finish earlier, yet their messages and log lines must still come in
    // argument order.
    paths.insert(paths.begin() + 2, missing);

    struct Outcome {
        CliResult result;
        std::string log;
        std::vector<std::string> contents;
    };
    auto run = [&](std::vector<std::string> args, const char *jobs, bool board) {
        // Restores all files and drops the log, so that one run cannot influence the next.
        for (const auto &[path, bytes] : files) {
            ::chmod(path.c_str(), 0600);
            WriteFile(path, bytes);
        }
        std::filesystem::remove(program / "RODURADA.LOG");
        args.push_back(jobs);
        args.push_back(kKeyArg);
        args.insert(args.end(), paths.begin(), paths.end());
        Outcome o;
        o.result =
            program.RunWithEnvironment(args, board ? std::vector<std::string>{"QUADWIN_BOARD=0x300"}
                                                   : std::vector<std::string>{});
        o.log = ReadFile(program / "RODURADA.LOG");
        for (std::size_t i = 0; i < files.size(); ++i) {
            // Decrypted files are kept byte for byte, while for encrypted ones only the fact that
            // they changed is recorded.
            const std::string now = ReadFile(files[i].first);
            // Newly encrypted files differ from run to run.
            o.contents.push_back(now == files[i].second ? "unchanged"
                                 : args[0] == "encrypt" ? "encrypted"
                                                        : now);
        }
        return o;
    };
    const std::vector<std::vector<std::string>> commands = {
        {"encrypt", "--seal"},
        {"decrypt"},
        {"decrypt", "--on-seal-error=decrypt"},
        {"decrypt", "--no-seal-check"},
        {"decrypt", "--board"},
    };
    for (const auto &command : commands) {
        // The board commands also need the environment setting, as the settings file alone plugs
        // in no board.
        const bool board = command.back() == "--board";
        SCOPED_TRACE(command.back());
        const Outcome one = run(command, "-j1", board);
        // The list holds files that must fail, so a status of 0 or an empty log would mean that
        // the comparison proves little.
        EXPECT_NE(one.result.status, 0);
        EXPECT_FALSE(one.log.empty());
        for (const char *jobs : {"-j4", "--jobs=8"}) {
            SCOPED_TRACE(jobs);
            const Outcome many = run(command, jobs, board);
            EXPECT_EQ(many.result.status, one.result.status);
            EXPECT_EQ(many.result.out, one.result.out);
            EXPECT_EQ(many.result.err, one.result.err);
            EXPECT_EQ(many.log, one.log);
            // Compared inside EXPECT_TRUE so that a difference does not print file contents of up
            // to 300000 bytes.
            EXPECT_TRUE(many.contents == one.contents);
        }
    }
    // 0 and 65 lie just outside the permitted range of 1 to 64; the others are no number, empty or
    // negative.
    for (const char *bad : {"--jobs=0", "--jobs=x", "--jobs=65", "--jobs=", "-j-1"}) {
        CliResult r = program.Run({"encrypt", bad, kKeyArg, paths[0]});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(Contains(r.err, "--jobs= erwartet eine Zahl von 1 bis 64.")) << bad << r.err;
    }
    // Here -j is the last argument, with no number after it.
    EXPECT_EQ(program.Run({"encrypt", kKeyArg, paths[0], "-j"}).status, 2);
}

} // namespace
