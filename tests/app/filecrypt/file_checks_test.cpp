/*
 * Checks the tests a file must pass before the engine works on it: the two name rules on bare
 * strings, then the order of the eligibility codes and the free-space estimate on real files.
 * Faults and invented disk sizes come from a scoped file system, which each test that needs it
 * sets up for itself.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/file_checks.h"
#include "platform/dos/fault_file_system.h"
#include "platform/dos/file_system.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

TEST(IsTempName, StartsAtTheFirstDotOfThePath) {
    struct Case {
        const char *path;
        bool temp;
    };
    // Everything after the first dot counts, even in a folder name: WORK.TMP makes A.TXT
    // temporary. Text beginning with TMP there is enough, as .tmpfile shows, while a tilde without
    // any dot before it is not.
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

struct EligibleFixture : ::testing::Test {
    TempDir dir;
};

TEST_F(EligibleFixture, GivesTheCodeOfTheFirstFailingTest) {
    WriteFile(dir / "plain.txt", "data");
    WriteFile(dir / "empty.txt", "");
    // Empty as well as temporary by name, which shows that the name is tested first.
    WriteFile(dir / "X.TMP", "");
    WriteFile(dir / "io.sys", "data");
    WriteFile(dir / "RODURADA.KE~", "data");
    WriteFile(dir / "linked", "data");
    ASSERT_EQ(::link((dir / "linked").c_str(), (dir / "linked2").c_str()), 0);
    ASSERT_EQ(::symlink("plain.txt", (dir / "symlink").c_str()), 0);
    // Opening a fifo normally waits for a writer, so the check must refuse it without hanging.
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
    // Without this fault the name alone would give CRYPT_TEMP_NAME.
    fs->FailNth(dos::FileOp::Open, 1, EACCES);
    EXPECT_EQ(CheckFileEligible(dir / "X.TMP"), CRYPT_READ_ERROR);
}

TEST_F(EligibleFixture, FreeSpaceCountsWholeBlocksOfTheFile) {
    WriteFile(dir / "f", std::string(10000, 'x'));
    int fd = ::open((dir / "f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    dos::ScopedFaultFs fs;
    // 10000 / 2048 is 4.88, and only the 4 whole blocks are asked for: 4 free blocks pass, 3 do
    // not.
    fs->FakeFreeSpace(2048, 4);
    EXPECT_EQ(CheckFreeSpace(fd, dir / "f"), CRYPT_OK);
    fs->FakeFreeSpace(2048, 3);
    EXPECT_EQ(CheckFreeSpace(fd, dir / "f"), CRYPT_NO_SPACE);
    // A block size of 0 must not be divided by; like the failing Stat below, it counts as space
    // unknown and lets the file through.
    fs->FakeFreeSpace(0, 0);
    EXPECT_EQ(CheckFreeSpace(fd, dir / "f"), CRYPT_OK);
    fs->Reset();
    fs->FailNth(dos::FileOp::Stat, 1, EIO);
    EXPECT_EQ(CheckFreeSpace(fd, dir / "f"), CRYPT_OK);
    ::close(fd);
}

} // namespace
