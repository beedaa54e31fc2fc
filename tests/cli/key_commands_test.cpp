/*
 * Runs the velmcrypt command line as a user would and judges it by exit status, stdout, stderr and
 * the bytes of the key and log files. Most tests first set a password, which creates RODURADA.KEY,
 * then issue `keys`, `passwd` or crypt commands whose password prompts are answered from prepared
 * input. State passes between the commands of a test through the files in `velm.Dir()`, so the
 * order of calls matters. Refusals and failed writes are checked by comparing the key file, and
 * often the log, with a copy taken before.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/cli/velmcrypt_runner.h"
#include "tests/support/unusable_key_files.h"

namespace {

using Args = std::vector<std::string>;

// Google Test builds a new fixture object for each test, so every test has its own `velm` and
// cannot build on keys or passwords left by another one.
class KeyCommands : public ::testing::Test {
  protected:
    std::string KeyFile() const { return ReadFile(velm.Dir() / "RODURADA.KEY"); }
    // Raw bytes without conversion: the log holds umlauts as single DOS code page bytes (0x81 for
    // ü, 0x94 for ö) and ends lines with CR LF, while the console messages are compared as UTF-8.
    std::string Log() const { return ReadFile(velm.Dir() / "RODURADA.LOG"); }
    // `exists` follows symbolic links, so a dangling link counts as no key file here. The test
    // with unusable key files asks `symlink_status` instead.
    bool HasKeyFile() const { return std::filesystem::exists(velm.Dir() / "RODURADA.KEY"); }
    // A first password is entered twice, hence the two equal lines. It is set in lower case while
    // `Keys` answers with GEHEIM1, so the tests that use both also depend on the password being
    // upper-cased.
    void SetUpPassword() { ASSERT_EQ(velm.Run({"passwd"}, "geheim1\ngeheim1\n").status, 0); }
    // `args` is taken by value because "keys" is put in front of it: {"list"} becomes {"keys",
    // "list"} without touching the caller's list. The default input holds one correct password
    // line, enough for a single prompt.
    CliResult Keys(Args args, const std::string &input = "GEHEIM1\n") const {
        args.insert(args.begin(), "keys");
        return velm.Run(args, input);
    }
    VelmcryptCopy velm;
};

TEST_F(KeyCommands, FirstPasswordWritesAnEmptyReadOnlyKeyFile) {
    CliResult r = velm.Run({"passwd"}, "geheim1\ngeheim1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The size is the same 672 bytes although no key is stored yet.
    EXPECT_EQ(KeyFile().size(), 672u);
    struct stat st;
    ASSERT_EQ(::stat((velm.Dir() / "RODURADA.KEY").c_str(), &st), 0);
    // The mask drops the file type bits from `st_mode`. Mode 0400 means that a test which wants to
    // alter the file itself has to chmod it first.
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    // The password is upper-cased like the logon's: any case opens the file.
    r = Keys({"list"}, "GeHeIm1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The notice about an empty list goes to stderr, so stdout stays empty for a script that reads
    // the key names.
    EXPECT_NE(r.err.find("Keine Schlüssel vorhanden."), std::string::npos) << r.err;
}

TEST_F(KeyCommands, FirstPasswordThatBreaksTheRulesWritesNothing) {
    // The zero byte case passes its length explicitly: "ab", the zero, "cdefg" and the newline are
    // 9 bytes, twice 18. Built from the literal alone, the string would end after "ab". The last
    // case is 18 bytes but six UTF-8 characters, and is expected to fail for its characters, not
    // for its length.
    struct Case {
        std::string input;
        const char *message;
    } cases[] = {
        {"kurz5\nkurz5\n", "Das Passwort muß aus mindestens 6 Buchstaben bestehen"},
        // Control characters cannot be typed into the logon dialog's field; a zero byte
        // would also cut the password short.
        {std::string("ab\0cdefg\nab\0cdefg\n", 18), "nicht zulässig"},
        {"geheim\t1\ngeheim\t1\n", "nicht zulässig"},
        {"geheim1\ngeheim2\n", "Die Passworte stimmen nicht überein."},
        {"geheim1\n", "Kein Passwort eingegeben."},
        {"", "Kein Passwort eingegeben."},
        {"ABCDEFGHIJKLMNOPQ\nABCDEFGHIJKLMNOPQ\n", "höchstens 16 Zeichen"},
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\n",
         "nicht zulässig"},
    };
    for (const auto &c : cases) {
        CliResult r = velm.Run({"passwd"}, c.input);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Checked after each case because the next one must again be a first run. With a key file
        // present, `passwd` would take its first line as the old password.
        EXPECT_FALSE(HasKeyFile()) << c.input;
    }
    // Six spaces are six characters; umlauts count as one each.
    EXPECT_EQ(velm.Run({"passwd"}, "      \n      \n").status, 0);
    // Spaces in a password are kept and count, unlike the leading spaces of a key name, which are
    // dropped.
    EXPECT_EQ(Keys({"list"}, "      \n").status, 0);
}

TEST_F(KeyCommands, EndlessOrOverlongPasswordInputIsRefusedAtOnce) {
    SetUpPassword();
    const std::string in = velm.Dir() / "input";
    // The limit is 1024 bytes before the newline: 1025 is the shortest line refused as too long.
    // /dev/zero never delivers a newline, so the reader has to give up at the limit instead of
    // waiting for one. The last case is the correct password, refused merely because its newline
    // is missing.
    struct Case {
        std::string input; // empty: /dev/zero
        const char *message;
    } cases[] = {
        {"", "zu lang"},
        {std::string(2000, 'A') + "\n", "zu lang"},
        {std::string(1025, 'A') + "\n", "zu lang"},
        {"GEHEIM1", "ohne Zeilenende"},
    };
    for (const auto &c : cases) {
        if (!c.input.empty())
            WriteFile(in, c.input);
        CliResult r = velm.RunFrom({"keys", "list"}, c.input.empty() ? "/dev/zero" : in, 20);
        EXPECT_EQ(r.status, 1) << c.input.size();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Such input must be reported as bad input, not as a failed attempt at the password.
        EXPECT_EQ(r.err.find("Falsches Passwort"), std::string::npos) << r.err;
    }
    // A line of exactly 1024 bytes is read, and is only a wrong password.
    WriteFile(in, std::string(1024, 'A') + "\n");
    CliResult r = velm.RunFrom({"keys", "list"}, in, 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Falsches Passwort"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("zu lang"), std::string::npos) << r.err;
}

TEST_F(KeyCommands, AddListRemoveAndTheirLogLines) {
    SetUpPassword();
    // Two leading spaces and lower-case hex digits are both accepted: the key is reported, listed
    // and later removed as "Hex".
    CliResult r = Keys({"add", "  Hex", "--hex=0123456789abcd"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Schlüssel \"Hex\" erzeugt.\n");
    r = Keys({"add", "Satz-Schlüssel", "--phrase=Mein Geheimnis"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Keys({"add", "Zufall", "--generate"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Schlüsselwert: "), std::string::npos) << r.out;

    r = Keys({"list"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A generated key is listed with the same kind as one given in hex; only a phrase is marked
    // differently.
    EXPECT_EQ(r.out,
              "\"Hex\"\tSchlüsselwert\n\"Satz-Schlüssel\"\tPaßphrase\n\"Zufall\"\tSchlüsselwert\n");

    r = Keys({"remove", "Hex"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Keys({"list"});
    EXPECT_EQ(r.out, "\"Satz-Schlüssel\"\tPaßphrase\n\"Zufall\"\tSchlüsselwert\n");
    // The comparison covers the whole log, so it also shows that setting the password and listing
    // the keys write no line. In these literals a hex escape takes in every hex digit that
    // follows; \x81 and \x94 end correctly because an "s" comes next.
    EXPECT_EQ(Log(), "Schl\x81ssel \"Hex\" erzeugt\r\n"
                     "Schl\x81ssel \"Satz-Schl\x81ssel\" erzeugt\r\n"
                     "Schl\x81ssel \"Zufall\" erzeugt\r\n"
                     "Schl\x81ssel \"Hex\" gel\x94scht\r\n");
}

TEST_F(KeyCommands, RefusedKeysLeaveTheKeyFile) {
    SetUpPassword();
    ASSERT_EQ(Keys({"add", "A", "--hex=0123456789ABCD"}).status, 0);
    const std::string before = KeyFile();
    // Status 2 stands for a command line that is wrong in itself (missing, conflicting or unknown
    // options, a missing name, an unknown subcommand), status 1 for a well-formed command whose
    // name or value is refused. The duplicate "A" comes with a different value, so the name alone
    // decides. A full hex value has 14 digits: "0123" is too short, and "0123456789ABCG" has the
    // length but ends in a non-hex digit.
    struct Case {
        Args args;
        int status;
        const char *message;
    } cases[] = {
        {{"add", "A", "--hex=11111111111111"}, 1, "Schlüssel bereits vorhanden."},
        {{"add", "   ", "--hex=11111111111111"}, 1, "Schlüsselname ungültig."},
        {{"add", "ABCDEFGHIJKLMNOPQ", "--hex=11111111111111"}, 1, "höchstens 16 Zeichen"},
        {{"add", "\u4e2d", "--hex=11111111111111"}, 1, "Schlüsselname ungültig."},
        {{"add", "B\x1b[2J", "--hex=11111111111111"}, 1, "Schlüsselname ungültig."},
        {{"add", "B", "--phrase=\u4e2d"}, 1, "Falscher Schlüsselwert"},
        {{"add", "B", "--hex=00000000000000"}, 1, "Falscher Schlüsselwert"},
        {{"add", "B", "--hex=0123"}, 1, "Falscher Schlüsselwert"},
        {{"add", "B", "--hex=0123456789ABCG"}, 1, "Falscher Schlüsselwert"},
        {{"add", "B", "--phrase=   "}, 1, "Falscher Schlüsselwert"},
        {{"add", "B", "--phrase=ABCDEFGHIJKLMNOPQ"}, 1, "höchstens 16 Zeichen"},
        {{"add", "B"}, 2, "genau eine der Optionen"},
        {{"add", "B", "--hex=11111111111111", "--generate"}, 2, "genau eine der Optionen"},
        {{"add", "B", "--bogus"}, 2, "Unbekannte"},
        {{"remove", "Fehlt"}, 1, "Schlüssel \"Fehlt\" nicht vorhanden."},
        {{"remove"}, 2, "genau einen Schlüsselnamen"},
        {{"frob"}, 2, "Unbekannter keys-Befehl"},
    };
    for (const auto &c : cases) {
        CliResult r = Keys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // All cases share one key file, so a case that changed it would also spoil the comparison
        // for those after it.
        EXPECT_EQ(KeyFile(), before) << c.args.back();
    }
}

TEST_F(KeyCommands, SeventeenthKeyIsRefused) {
    SetUpPassword();
    // K0 to K15 fill the 16 places. K16 below has a valid name and value, so nothing but the count
    // can refuse it.
    for (int i = 0; i < 16; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "K%d", i);
        ASSERT_EQ(Keys({"add", name, "--generate"}).status, 0);
    }
    const std::string before = KeyFile();
    CliResult r = Keys({"add", "K16", "--hex=0123456789ABCD"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Maximal 16 Schlüssel zulässig."), std::string::npos) << r.err;
    EXPECT_EQ(KeyFile(), before);
}

TEST_F(KeyCommands, WrongPasswordsChangeNothing) {
    SetUpPassword();
    ASSERT_EQ(Keys({"add", "A", "--hex=0123456789ABCD"}).status, 0);
    const std::string before = KeyFile(), log = Log();
    // The correct password stands in fourth place: after three wrong ones the command must end
    // without accepting it.
    CliResult r = Keys({"add", "B", "--hex=0123456789ABCD"}, "falsch\nfalsch\nfalsch\nGEHEIM1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Zu viele Versuche bei der Passworteingabe."), std::string::npos) << r.err;
    EXPECT_EQ(KeyFile(), before);
    EXPECT_EQ(Log(), log);
    // One wrong line and then the end of input: the change fails as well, before any new password
    // is given.
    r = velm.Run({"passwd"}, "falsch\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(KeyFile(), before);
    // The third attempt still counts.
    EXPECT_EQ(Keys({"list"}, "falsch\nfalsch\ngeheim1\n").status, 0);
}

TEST_F(KeyCommands, PasswordChangeKeepsTheKeys) {
    SetUpPassword();
    ASSERT_EQ(Keys({"add", "A", "--phrase=Satz"}).status, 0);
    // A change reads the old password, the new one and its repetition. The two new entries differ
    // in case and still match, since passwords are upper-cased.
    CliResult r = velm.Run({"passwd"}, "geheim1\nneues-pw\nNEUES-PW\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Three lines use up all the attempts with the old password, which no longer opens the file.
    EXPECT_EQ(Keys({"list"}, "geheim1\ngeheim1\ngeheim1\n").status, 1);
    r = Keys({"list"}, "neues-pw\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\"A\"\tPaßphrase\n");
    // A change whose entries differ keeps the old password.
    r = velm.Run({"passwd"}, "neues-pw\nanderes1\nanderes2\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Keys({"list"}, "neues-pw\n").status, 0);
}

TEST_F(KeyCommands, WithoutAKeyFileTheKeyCommandsFail) {
    for (Args args : {Args{"list"}, Args{"add", "A", "--generate"}, Args{"remove", "A"}}) {
        CliResult r = Keys(args);
        EXPECT_EQ(r.status, 1) << args[0];
        // The message has to name the command that creates the key file, and the failing commands
        // must not create one themselves.
        EXPECT_NE(r.err.find("velmcrypt passwd"), std::string::npos) << r.err;
        EXPECT_FALSE(HasKeyFile());
    }
}

// What a key file that is there but cannot be taken gives: never a first run over it.
TEST_F(KeyCommands, AKeyFileThatIsThereButUnusableIsNeverReplaced) {
    const std::string path = velm.Dir() / "RODURADA.KEY";
    const std::string message =
        "Die Schlüsseldatei RODURADA.KEY ist beschädigt oder nicht lesbar und wird nicht "
        "überschrieben. Verschieben Sie sie, um neu zu beginnen.";
    constexpr int kNobody = 65534;
    struct Case {
        const char *what;
        std::function<void()> make;
        // Stays -1 for cases that do not ask for another user; the unreadable file sets `kNobody`.
        int uid = -1;
    };
    std::vector<Case> cases;
    // The lambda outlives the loop pass, so it holds its own copy of `k`. `path` is held by
    // reference, which works because it is declared before `cases` and lives as long as the test.
    for (const unusable::KeyFile &k : unusable::kKeyFiles)
        cases.push_back({k.what, [&path, k] { k.make(path); }});
    cases.push_back({"unreadable",
                     [&] {
                         WriteFile(path, std::string(672, 'x'));
                         ::chmod(path.c_str(), 0);
                         if (::geteuid() == 0) { // root reads any file: run as nobody
                             // The directory changes hands together with the file, so that nobody
                             // could still create files there and the refusal comes from the
                             // unreadable key file, not from a directory closed to writing.
                             for (const std::string &p : {velm.Dir().Path(), path})
                                 ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
                         }
                     },
                     kNobody});
    const std::string in = velm.Dir() / "input";
    for (const auto &c : cases) {
        c.make();
        // `symlink_status` looks at the entry itself, so a link counts as present even if its
        // target does not exist.
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << c.what;
        // Switching to another user takes root. Run by an ordinary user, mode 0 alone already
        // makes the file unreadable.
        const int uid = ::geteuid() == 0 ? c.uid : -1;
        const auto before = std::filesystem::symlink_status(path).type();
        const std::string bytes =
            before == std::filesystem::file_type::regular ? ReadFile(path) : "";
        for (const Args &args : {Args{"passwd"}, Args{"keys", "list"},
                                 Args{"keys", "add", "Neu", "--hex=0123456789ABCD"}}) {
            // Two equal lines would be enough for `passwd` to complete a first run, so a command
            // that mistook the unusable file for a missing one would get far enough to replace it
            // and be caught.
            WriteFile(in, "geheim1\ngeheim1\ngeheim1\n");
            ::chmod(in.c_str(), 0644);
            CliResult r = velm.RunFrom(args, in, 20, uid);
            EXPECT_EQ(r.status, 1) << c.what << " " << args[0];
            EXPECT_NE(r.err.find(message), std::string::npos) << c.what << ": " << r.err;
            EXPECT_EQ(r.out, "") << c.what;
        }
        // For entries that are not regular files the unchanged type is the check; regular files
        // are also compared byte by byte.
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << c.what;
        if (before == std::filesystem::file_type::regular) {
            ::chmod(path.c_str(), 0600);
            EXPECT_EQ(ReadFile(path), bytes) << c.what;
        }
        // The key file is written by way of this name, so a leftover would show that a write had
        // been started.
        EXPECT_FALSE(std::filesystem::exists(velm.Dir() / "RODURADA.KE~")) << c.what;
        std::filesystem::remove(path);
        // Takes the directory back after the case that gave it to nobody; for the others the owner
        // stays the same.
        ASSERT_EQ(::chown(velm.Dir().Path().c_str(), ::geteuid(), ::getegid()), 0);
    }
    // Only a missing key file starts anew.
    EXPECT_EQ(velm.Run({"passwd"}, "geheim1\ngeheim1\n").status, 0);
    EXPECT_EQ(KeyFile().size(), 672u);
}

// The lock is a regular file or nothing: a link in its place stops every change.
TEST_F(KeyCommands, ALockThatCannotBeTakenChangesNothing) {
    SetUpPassword();
    const std::string before = KeyFile();
    std::filesystem::remove(velm.Dir() / "RODURADA.LCK"); // left by the first password
    std::filesystem::create_symlink("/etc/hostname", velm.Dir() / "RODURADA.LCK");
    for (const Args &args : {Args{"keys", "add", "A", "--hex=0123456789ABCD"}, Args{"passwd"}}) {
        // One input serves both commands: `keys add` needs the first line as its password,
        // `passwd` reads all three as old, new and repeated password.
        CliResult r = velm.Run(args, "geheim1\nneues12\nneues12\n");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("RODURADA.LCK kann nicht angelegt werden"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The password given was correct, so it is the lock that keeps both the new key and the new
    // password out of the file.
    EXPECT_EQ(KeyFile(), before);
}

TEST_F(KeyCommands, DamagedKeyFileIsNeverRewritten) {
    SetUpPassword();
    ASSERT_EQ(Keys({"add", "A", "--hex=0123456789ABCD"}).status, 0);
    std::string bytes = KeyFile();
    bytes[9] ^= 0x10; // the wrapped master key: every record turns to noise
    ::chmod((velm.Dir() / "RODURADA.KEY").c_str(), 0600);
    WriteFile(velm.Dir() / "RODURADA.KEY", bytes);
    // The password is still accepted and the file keeps its length, so listing succeeds with
    // status 0 and an empty stdout, and the damage is reported on stderr. Commands that would
    // write the file fail with status 1 instead.
    CliResult r = Keys({"list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("beschädigt"), std::string::npos) << r.err;
    for (Args args : {Args{"add", "B", "--generate"}, Args{"remove", "A"}}) {
        r = Keys(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("beschädigt"), std::string::npos) << r.err;
    }
    r = velm.Run({"passwd"}, "geheim1\nneues-pw\nneues-pw\n");
    EXPECT_EQ(r.status, 1);
    // Compared with the damaged bytes, not with the original ones: the file must stay exactly as
    // it was found.
    EXPECT_EQ(KeyFile(), bytes);
}

// A directory in the place of "RODURADA.KE~" makes every write of the key file fail, for
// any user. Each command says so, leaves the old file and logs as the key service does.
TEST_F(KeyCommands, KeyFileThatCannotBeWrittenStaysAsItWas) {
    SetUpPassword();
    ASSERT_EQ(Keys({"add", "A", "--hex=0123456789ABCD"}).status, 0);
    const std::string before = KeyFile(), log = Log();
    std::filesystem::create_directory(velm.Dir() / "RODURADA.KE~");

    CliResult r = velm.Run({"passwd"}, "geheim1\nneues-pw\nneues-pw\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Das Passwort wurde nicht verändert."), std::string::npos) << r.err;

    r = Keys({"add", "B", "--generate"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fehler beim Schreiben der Schlüsseldatei"), std::string::npos) << r.err;
    EXPECT_EQ(Log(), log) << "no line for a key that was not saved";

    // Removal differs from adding: the log line is written although the file could not be saved
    // and the status is 1. The message warns that the key may appear again, and the final list
    // does show "A".
    r = Keys({"remove", "A"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("wieder erscheinen."), std::string::npos) << r.err;
    // Exactly one line more than at the start, so the failed password change has logged nothing
    // either.
    EXPECT_EQ(Log(), log + "Schl\x81ssel \"A\" gel\x94scht\r\n");

    EXPECT_EQ(KeyFile(), before);
    // `Keys` still answers with the old password, so its success also proves that the failed
    // change did not take effect.
    r = Keys({"list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\"A\"\tSchlüsselwert\n");
}

TEST_F(KeyCommands, FirstPasswordWhoseKeyFileCannotBeWrittenEndsWithTheMessage) {
    std::filesystem::create_directory(velm.Dir() / "RODURADA.KE~");
    CliResult r = velm.Run({"passwd"}, "geheim1\ngeheim1\n");
    EXPECT_EQ(r.status, 1);
    // A failed first password has its own message, different from the one for a failed change,
    // where an old password remains in force.
    EXPECT_NE(r.err.find("Dateifehler beim Sichern der Konfiguration."), std::string::npos)
        << r.err;
    EXPECT_FALSE(HasKeyFile());
}

} // namespace

namespace {

TEST_F(KeyCommands, SixteenCharacterKeyNameIsLoggedInFull) {
    SetUpPassword();
    // "Sechzehn Zeichen" is 8 + 1 + 7 = 16 characters, the longest name allowed, with a space
    // inside that must survive in the log.
    ASSERT_EQ(Keys({"add", "Sechzehn Zeichen", "--hex=0123456789ABCD"}).status, 0);
    const std::string file = velm.Dir() / "a.txt";
    WriteFile(file, "x");
    const std::string log = Log();
    CliResult r = velm.Run({"encrypt", "--key=Sechzehn Zeichen", file}, "geheim1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Log(),
              log + "Verschl\x81sselt mit: \"Sechzehn Zeichen\"  Datei: \"" + file + "\"\r\n");
}

TEST_F(KeyCommands, CryptCommandsTakeTheKeyByNameAfterThePassword) {
    SetUpPassword();
    ASSERT_EQ(Keys({"add", "Büro", "--phrase=Geheimer Satz"}).status, 0);
    const std::string file = velm.Dir() / "brief.txt",
                      original = "Sehr geehrte Damen und Herren,\n";
    WriteFile(file, original);
    const std::string log = Log();

    CliResult r = velm.Run({"encrypt", "--seal", "--key=Büro", file}, "geheim1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(file), original);
    // Three wrong passwords end the command before the file is touched, so it still differs from
    // the plain text.
    r = velm.Run({"decrypt", "--key=Büro", file}, "falsch\nfalsch\nfalsch\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(ReadFile(file), original);
    // Key names are matched with their case, unlike passwords: "büro" does not find "Büro".
    r = velm.Run({"decrypt", "--key=büro", file}, "geheim1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Schlüssel \"büro\" nicht vorhanden."), std::string::npos) << r.err;
    r = velm.Run({"decrypt", "--key=Büro", file}, "geheim1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(file), original);

    // Two lines for four commands: neither the decryption with wrong passwords nor the one with
    // the unknown name is logged. The name arrives as UTF-8 and is logged with the single byte
    // 0x81 for ü, while the file path appears as it was given.
    EXPECT_EQ(Log(), log + "Verschl\x81sselt mit: \"B\x81ro\"  Datei: \"" + file + "\"\r\n" +
                         "Entschl\x81sselt mit: \"B\x81ro\"  Datei: \"" + file + "\"\r\n");
}

} // namespace
