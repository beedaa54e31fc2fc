// Two programs on one key file: each writes only over the file it read, one at a time,
// and a key file that is there is never taken for a missing one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_file_store.h"
#include "app/keys/key_record.h"
#include "platform/dos/fault_file_system.h"
#include "tests/app/keys/key_table_text.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

using dos::FileOp;

// A program that started on the directory and logged on.
struct Program {
    explicit Program(const std::string &dir) : config(dir) {
        EXPECT_EQ(config.ReadKeyHeader(), 0);
        EXPECT_EQ(config.CheckPassword("GEHEIM"), 1);
        EXPECT_EQ(config.LoadKeys(), 0);
    }
    int Add(std::string_view name) {
        char n[16], p[16] = {};
        SetKeyText(n, name);
        const std::uint8_t value[8] = {0x01, 0x02, 0x04, 0x07, 0x08, 0x0B, 0x0D, 0x0E};
        config.AddKey(KEY_KIND_VALUE, n, p, value);
        return config.SaveKeys();
    }
    Configuration config;
};

class KeyFileWriters : public ::testing::Test {
  protected:
    void SetUp() override {
        Configuration first(dir.Path());
        ASSERT_EQ(first.ReadKeyHeader(), KEYFILE_MISSING);
        first.SetPassword("GEHEIM");
        ASSERT_EQ(first.SaveKeys(), 0);
    }
    std::string KeyFile() const { return ReadFile(dir / "RODURADA.KEY"); }
    TempDir dir;
};

TEST_F(KeyFileWriters, TheSecondWriterOfAnOlderFileWritesNothing) {
    Program a(dir.Path()), b(dir.Path());
    ASSERT_EQ(a.Add("Von A"), 0);
    const std::string afterA = KeyFile();
    EXPECT_EQ(b.Add("Von B"), -1);
    EXPECT_TRUE(b.config.KeyFileChanged());
    EXPECT_EQ(KeyFile(), afterA);
    // Nor later: its table is not the one on disk.
    EXPECT_EQ(b.config.SaveKeys(), -1);
    EXPECT_EQ(KeyFile(), afterA);
    // The first program goes on writing over its own file.
    EXPECT_EQ(a.Add("Noch von A"), 0);
    EXPECT_FALSE(a.config.KeyFileChanged());
    Program fresh(dir.Path());
    EXPECT_EQ(NamesOf(fresh.config), "Von A,Noch von A,");
}

TEST_F(KeyFileWriters, APasswordChangedElsewhereIsNotTakenForDamage) {
    Program a(dir.Path()), b(dir.Path());
    ASSERT_EQ(b.Add("Alt"), 0);
    Program c(dir.Path());
    c.config.SetPassword("NEUES1");
    ASSERT_EQ(c.config.SaveKeys(), 0);
    const std::string afterC = KeyFile();
    // The password change of b logs on again and reloads the table: the file is another's.
    ASSERT_EQ(b.config.CheckPassword("GEHEIM"), 1);
    EXPECT_EQ(b.config.LoadKeys(), -1);
    EXPECT_TRUE(b.config.KeyFileChanged());
    EXPECT_FALSE(b.config.KeyFileDamaged());
    EXPECT_EQ(NamesOf(b.config), "Alt,"); // the old table stays
    b.config.SetPassword("ANDERS1");
    EXPECT_EQ(b.config.SaveKeys(), -1);
    EXPECT_EQ(a.Add("Von A"), -1);
    EXPECT_EQ(KeyFile(), afterC);
}

TEST_F(KeyFileWriters, ReloadingAfterAnotherProgramAddedAKeyTakesItsTable) {
    Program a(dir.Path()), b(dir.Path());
    ASSERT_EQ(a.Add("Von A"), 0);
    ASSERT_EQ(b.config.LoadKeys(), 0);
    EXPECT_EQ(NamesOf(b.config), "Von A,");
    EXPECT_EQ(b.Add("Von B"), 0);
    Program fresh(dir.Path());
    EXPECT_EQ(NamesOf(fresh.config), "Von A,Von B,");
}

TEST_F(KeyFileWriters, TwoFirstRunsWriteOneKeyFile) {
    TempDir empty;
    Configuration a(empty.Path()), b(empty.Path());
    ASSERT_EQ(a.ReadKeyHeader(), KEYFILE_MISSING);
    ASSERT_EQ(b.ReadKeyHeader(), KEYFILE_MISSING);
    a.SetPassword("ERSTES1");
    b.SetPassword("ZWEITES");
    ASSERT_EQ(a.SaveKeys(), 0);
    const std::string first = ReadFile(empty / "RODURADA.KEY");
    EXPECT_EQ(b.SaveKeys(), -1);
    EXPECT_TRUE(b.KeyFileChanged());
    EXPECT_EQ(ReadFile(empty / "RODURADA.KEY"), first);
}

TEST_F(KeyFileWriters, AFileReplacedJustBeforeTheWriteIsKept) {
    Program a(dir.Path());
    const std::string elsewhere = [&] {
        Program other(dir.Path());
        EXPECT_EQ(other.Add("Anderswo"), 0);
        return KeyFile();
    }();
    Program b(dir.Path());
    ASSERT_EQ(b.Add("B"), 0);
    // a's view is two writes old; so is a file put back under the name by a copy.
    ::chmod((dir / "RODURADA.KEY").c_str(), 0600);
    WriteFile(dir / "RODURADA.KEY", elsewhere);
    const std::string restored = KeyFile();
    EXPECT_EQ(b.Add("B2"), -1);
    EXPECT_EQ(a.Add("A"), -1);
    EXPECT_EQ(KeyFile(), restored);
}

TEST_F(KeyFileWriters, TheTemporaryFileIsWrittenOnlyUnderTheLock) {
    const std::string lockPath = dir / PROGRAM_LOCK_FILE_NAME;
    auto lockIsHeld = [&] {
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0)
            ::close(fd);
        return held;
    };
    // Open 1 takes the lock; 2 reads the key file again; 3 makes the temporary file.
    const struct {
        FileOp op;
        int n;
        const char *key;
    } moments[] = {{FileOp::Open, 2, "A"},
                   {FileOp::Open, 3, "B"},
                   {FileOp::Write, 1, "C"},
                   {FileOp::Rename, 1, "D"}};
    for (auto [op, n, key] : moments) {
        Program a(dir.Path());
        bool ran = false, held = false;
        {
            dos::ScopedFaultFs fs;
            fs->RunBeforeNth(op, n, [&] {
                ran = true;
                held = lockIsHeld();
            });
            EXPECT_EQ(a.Add(key), 0);
        }
        EXPECT_TRUE(ran) << static_cast<int>(op) << " " << n;
        EXPECT_TRUE(held) << static_cast<int>(op) << " " << n;
        EXPECT_FALSE(lockIsHeld()); // given up afterwards
    }
}

TEST_F(KeyFileWriters, AKeyFileThatCannotBeOpenedIsUnusableNotMissing) {
    for (int err : {EACCES, EIO, EISDIR}) {
        Configuration config(dir.Path());
        dos::ScopedFaultFs fs;
        fs->FailNth(FileOp::Open, 1, err);
        EXPECT_EQ(config.ReadKeyHeader(), KEYFILE_UNUSABLE) << err;
    }
}

} // namespace
