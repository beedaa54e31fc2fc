#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/file_checks.h"
#include "app/filecrypt/temp_names.h"
#include "app/filecrypt/wipe_file.h"
#include "platform/dos/fault_file_system.h"
#include "platform/dos/file_system.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

TEST(IsTempName, StartsAtTheFirstDotOfThePath) {
    struct Case {
        const char *path;
        bool temp;
    };
    const Case cases[] = {
        {"/DATA/LETTER.TMP", true}, {"/DATA/letter.tmp", true}, {"/DATA/NOTE.TX~", true},
        {"/WORK.TMP/A.TXT", true},  {"/README", false},         {"/DATA/LETTER.TXT", false},
        {"/a.b/c~", true},          {"/DATA/X.TM", false},      {"/RODURADA.KE~", true},
        {"/home/u/no~dot", false},  {"/DATA/.tmpfile", true},   {"/DATA/A.TMPX", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsTempName(c.path), c.temp) << c.path;
}

TEST(MatchNamePattern, ComparesTheWholeNameFoldingAsciiOnly) {
    struct Case {
        const char *path;
        const char *pattern;
        bool match;
    };
    const Case cases[] = {
        {"/ANY/io.sys", "IO.SYS", true},
        {"/d/IO.SY", "IO.SYS", false},
        {"/p/RODURADA.KEY", "RODURADA.???", true},
        {"/p/RODURADA.EX", "RODURADA.???", false},
        {"/p/RODURADA", "RODURADA.???", false},
        {"/p/rodurada.log", "RODURADA.???", true},
        {"/IO.SYS/x", "IO.SYS", false},
        {"io.sys", "IO.SYS", true},
        {"/d/\xe4o.sys", "\xc4O.SYS", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchNamePattern(c.path, c.pattern), c.match) << c.path;
}

TEST(MakeTempName, CutsTheFilesOwnNameAtItsLastDot) {
    const std::string longName(255, 'n');
    const std::string longStem = std::string(251, 's') + ".txt";
    // 250 one-byte characters and then a two-byte one that the cut must not split.
    const std::string utf8Name = std::string(250, 'u') + "\xc3\xa4" + "z";
    struct Case {
        std::string path;
        std::uint8_t number;
        std::string name;
    };
    const Case cases[] = {
        {"/DOCS/BRIEF.TXT", 0x3A, "/DOCS/BRIEF.$3A"},
        {"/README", 0x3A, "/README.$3A"},
        {"/A.B/README", 0x3A, "/A.B/README.$3A"},
        {"/home/anna.berg/Makefile", 0x07, "/home/anna.berg/Makefile.$07"},
        {"/v1.0/notes", 0x3C, "/v1.0/notes.$3C"},
        {"/d/archive.tar.gz", 0x10, "/d/archive.tar.$10"},
        {"/DOCS/BRIEF.TXT", 0xFF, "/DOCS/BRIEF.$FF"},
        {"/x/.hidden", 0x05, "/x/.$05"},
        {"relative.txt", 0x01, "relative.$01"},
        {"/d/" + longName, 0x01, "/d/" + std::string(251, 'n') + ".$01"},
        {"/d/" + longStem, 0x01, "/d/" + std::string(251, 's') + ".$01"},
        {"/d/" + utf8Name, 0x01, "/d/" + std::string(250, 'u') + ".$01"},
    };
    for (const Case &c : cases) {
        const std::string name = MakeTempName(c.path, c.number);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_LE(name.size() - name.rfind('/') - 1, 255u) << c.path;
    }
}

TEST(TaskNumber, IsTheProcessIdUnlessATestSetsIt) {
    EXPECT_EQ(TaskNumber(), static_cast<std::uint8_t>(::getpid() & 0xFF));
    SetTaskNumber(0x3C);
    EXPECT_EQ(TaskNumber(), 0x3C);
    SetTaskNumber(-1);
    EXPECT_EQ(TaskNumber(), static_cast<std::uint8_t>(::getpid() & 0xFF));
}

struct EligibleFixture : ::testing::Test {
    TempDir dir;
};

TEST_F(EligibleFixture, GivesTheCodeOfTheFirstFailingTest) {
    WriteFile(dir / "plain.txt", "data");
    WriteFile(dir / "empty.txt", "");
    WriteFile(dir / "X.TMP", "");
    WriteFile(dir / "io.sys", "data");
    WriteFile(dir / "RODURADA.KE~", "data");
    WriteFile(dir / "linked", "data");
    ASSERT_EQ(::link((dir / "linked").c_str(), (dir / "linked2").c_str()), 0);
    ASSERT_EQ(::symlink("plain.txt", (dir / "symlink").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
    struct Case {
        const char *name;
        int code;
    };
    const Case cases[] = {
        {"plain.txt", CRYPT_OK},         {"missing", CRYPT_READ_ERROR},
        {"empty.txt", CRYPT_EMPTY_FILE}, {"X.TMP", CRYPT_TEMP_NAME},
        {"io.sys", CRYPT_EXCLUDED},      {"RODURADA.KE~", CRYPT_TEMP_NAME},
        {"linked", CRYPT_TEMP_NAME},     {"symlink", CRYPT_TEMP_NAME},
        {"fifo", CRYPT_TEMP_NAME},       {"folder", CRYPT_TEMP_NAME},
        {"/dev/null", CRYPT_TEMP_NAME},
    };
    for (const Case &c : cases) {
        std::string path = c.name[0] == '/' ? c.name : dir / c.name;
        EXPECT_EQ(CheckFileEligible(path), c.code) << c.name;
    }
}

TEST_F(EligibleFixture, AFileThatCannotBeOpenedGivesAReadErrorBeforeAnyNameTest) {
    WriteFile(dir / "X.TMP", "data");
    dos::ScopedFaultFs fs;
    fs->FailNth(dos::FileOp::Open, 1, EACCES);
    EXPECT_EQ(CheckFileEligible(dir / "X.TMP"), CRYPT_READ_ERROR);
}

TEST_F(EligibleFixture, FreeSpaceCountsWholeBlocksOfTheFile) {
    WriteFile(dir / "f", std::string(10000, 'x'));
    int fd = ::open((dir / "f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    dos::ScopedFaultFs fs;
    fs->FakeFreeSpace(2048, 4);
    EXPECT_EQ(CheckFreeSpace(fd, dir / "f"), CRYPT_OK);
    fs->FakeFreeSpace(2048, 3);
    EXPECT_EQ(CheckFreeSpace(fd, dir / "f"), CRYPT_NO_SPACE);
    fs->FakeFreeSpace(0, 0);
    EXPECT_EQ(CheckFreeSpace(fd, dir / "f"), CRYPT_OK);
    fs->Reset();
    fs->FailNth(dos::FileOp::Stat, 1, EIO);
    EXPECT_EQ(CheckFreeSpace(fd, dir / "f"), CRYPT_OK);
    ::close(fd);
}

TEST_F(EligibleFixture, WipeOverwritesEveryByteAndKeepsTheLength) {
    const std::size_t length = 2 * 32768 + 1234;
    WriteFile(dir / "f", std::string(length, 'p'));
    WipeFile(dir / "f");
    EXPECT_EQ(ReadFile(dir / "f"), std::string(length, '\0'));
    WipeFile(dir / "missing");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

} // namespace
