/*
 * Checks the file layer from single reads and writes up to the atomic replacement of a file, and
 * with it attributes, the program's folder and held signals. Many tests put a ScopedFaultFs in
 * force, which makes a chosen call through dos::Fs() fail, fall short or run a function first; the
 * helpers WriteFile and ReadFile use streams and so bypass it. The replacement tests share a
 * fixture with one final and one temporary name. Tests that change the umask or a signal handler
 * put the old one back, since both belong to the whole process.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/atomic_replace.h"
#include "platform/dos/attributes.h"
#include "platform/dos/fault_file_system.h"
#include "platform/dos/file_io.h"
#include "platform/dos/program_directory.h"
#include "platform/dos/signal_hold.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

using dos::FileOp;

int OpenForWrite(const std::string &path) {
    return dos::Fs().Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

TEST(WriteAll, CompletesOverShortWrites) {
    TempDir dir;
    dos::ScopedFaultFs fs;
    // The first write stops after 3 bytes; the loop in WriteAll must go on at "defghij" or the
    // file would lose or repeat bytes.
    fs->ShortWriteNth(1, 3);
    dos::ScopedFd fd(OpenForWrite(dir / "f"));
    ASSERT_TRUE(fd.IsOpen());
    EXPECT_EQ(dos::WriteAll(fd.Get(), "abcdefghij", 10), 0);
    EXPECT_EQ(fs->Calls(FileOp::Write), 2);
    EXPECT_EQ(fd.Close(), 0);
    EXPECT_EQ(ReadFile(dir / "f"), "abcdefghij");
}

TEST(WriteAll, ReportsAFullDisk) {
    TempDir dir;
    dos::ScopedFaultFs fs;
    fs->FailNth(FileOp::Write, 2, ENOSPC);
    dos::ScopedFd fd(OpenForWrite(dir / "f"));
    ASSERT_TRUE(fd.IsOpen());
    // This takes the first write, so the fault set for the second one is still waiting for the
    // next call.
    ASSERT_EQ(dos::WriteAll(fd.Get(), "abc", 3), 0);
    EXPECT_EQ(dos::WriteAll(fd.Get(), "def", 3), -1);
    EXPECT_EQ(errno, ENOSPC);
}

TEST(ReadFull, StopsAtTheEndOfTheFile) {
    TempDir dir;
    WriteFile(dir / "f", "12345");
    dos::ScopedFd fd(dos::Fs().Open((dir / "f").c_str(), O_RDONLY, 0));
    char buf[16];
    // The buffer holds 16 bytes but the file has 5: a short count marks the end of the file and is
    // no error.
    EXPECT_EQ(dos::ReadFull(fd.Get(), buf, sizeof buf), 5);
    EXPECT_EQ(dos::ReadFull(fd.Get(), buf, sizeof buf), 0);
}

TEST(FaultFileSystem, StickyFaultFailsEveryLaterCall) {
    TempDir dir;
    dos::ScopedFaultFs fs;
    // The last argument makes the fault sticky: opens 2, 3 and 4 fail, while the first one
    // succeeds.
    fs->FailNth(FileOp::Open, 2, EIO, true);
    dos::ScopedFd a(OpenForWrite(dir / "a"));
    EXPECT_TRUE(a.IsOpen());
    EXPECT_FALSE(fs->Fired());
    for (int i = 0; i < 3; ++i) {
        // Cleared in each round, so that EIO must come from this open and not from the one before.
        errno = 0;
        EXPECT_EQ(OpenForWrite(dir / "b"), -1);
        EXPECT_EQ(errno, EIO);
    }
    EXPECT_TRUE(fs->Fired());
    // Failed calls are counted too: one good open and three failed ones.
    EXPECT_EQ(fs->Calls(FileOp::Open), 4);
}

TEST(DirectoryOf, KeepsTheTrailingSlash) {
    EXPECT_EQ(dos::DirectoryOf("/a/b.txt"), "/a/");
    EXPECT_EQ(dos::DirectoryOf("/b"), "/");
    EXPECT_EQ(dos::DirectoryOf("b.txt"), "./");
}

// Both names lie in one folder, so the rename stays within one file system. The folder must be
// declared first because the initialisers of the two names use it.
struct ReplaceFixture : ::testing::Test {
    TempDir dir;
    std::string final = dir / "RODURADA.KEY";
    std::string temp = dir / "RODURADA.KE~";
};

TEST_F(ReplaceFixture, WritesTheNewContentsWithTheFinalMode) {
    WriteFile(final, "old");
    // The leftover has 14 bytes and the new contents 12, so writing over it without emptying it
    // first would leave two stale bytes at the end.
    WriteFile(temp, "stale leftover");
    ASSERT_EQ(dos::ReplaceFileAtomically(final, temp, "new contents", 12, 0400), 0);
    EXPECT_EQ(ReadFile(final), "new contents");
    struct stat st;
    ASSERT_EQ(::stat(final.c_str(), &st), 0);
    // The mask leaves out the file type and keeps the permission bits, which must be exactly 0400,
    // not the mode of the old file.
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(ReplaceFixture, ReplacesAReadOnlyFile) {
    WriteFile(final, "old");
    ::chmod(final.c_str(), 0400);
    // Mode 0400 forbids writing to the old file, but a rename needs write permission on the folder
    // only.
    ASSERT_EQ(dos::ReplaceFileAtomically(final, temp, "new", 3, 0400), 0);
    EXPECT_EQ(ReadFile(final), "new");
}

// Every step before the rename may fail; the old file must then stand as it was and
// the temporary file must be gone.
TEST_F(ReplaceFixture, AFailureBeforeTheRenameKeepsTheOldFile) {
    struct Case {
        FileOp op;
        int n;
        int err;
    };
    // The first fsync is the one on the new contents; the folder's own comes second and has a test
    // of its own below.
    const Case cases[] = {
        {FileOp::Open, 1, EACCES}, {FileOp::Write, 1, EIO}, {FileOp::Write, 1, ENOSPC},
        {FileOp::Chmod, 1, EPERM}, {FileOp::Fsync, 1, EIO}, {FileOp::Close, 1, EIO},
        {FileOp::Rename, 1, EIO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        WriteFile(final, "old");
        // Made anew in each round, so the call counts start from zero and the previous fault is
        // gone.
        dos::ScopedFaultFs fs;
        fs->FailNth(c.op, c.n, c.err);
        errno = 0;
        EXPECT_EQ(dos::ReplaceFileAtomically(final, temp, "new", 3, 0600), -1);
        // The error of the failed step must survive the clean-up that removes the temporary file.
        EXPECT_EQ(errno, c.err);
        EXPECT_TRUE(fs->Fired());
        EXPECT_EQ(ReadFile(final), "old");
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
}

TEST_F(ReplaceFixture, AFailingDirectoryFsyncIsReportedAfterTheRename) {
    WriteFile(final, "old");
    dos::ScopedFaultFs fs;
    // The second fsync is the folder's and comes after the rename. The result is -1 although the
    // new contents already stand under the final name, so a caller must not read -1 as "the old
    // file is still there".
    fs->FailNth(FileOp::Fsync, 2, EIO);
    EXPECT_EQ(dos::ReplaceFileAtomically(final, temp, "new", 3, 0600), -1);
    EXPECT_EQ(ReadFile(final), "new");
    EXPECT_FALSE(std::filesystem::exists(temp));
}

// An interrupt while the new contents are written waits until the temporary file has
// taken the name: the program it ends leaves no temporary file behind.
std::string gTempSeenPath;
// Starts at -1 for "no signal yet"; the handler sets 1 if the temporary file exists and 0 if it
// does not.
volatile std::sig_atomic_t gTempSeen = -1;

TEST_F(ReplaceFixture, AnInterruptWaitsUntilTheTemporaryFileIsGone) {
    struct sigaction sa {
    }, old{};
    // A handler is a plain function pointer, so the lambda can capture nothing and takes the path
    // from a global. It calls access because that is allowed inside a signal handler.
    sa.sa_handler = [](int) { gTempSeen = ::access(gTempSeenPath.c_str(), F_OK) == 0; };
    sigaction(SIGTERM, &sa, &old);
    gTempSeenPath = temp;
    gTempSeen = -1;
    WriteFile(final, "old");
    {
        dos::ScopedFaultFs fs;
        // Raised just before the first write, when the temporary file is already open. Delivery at
        // once would store 1; held back until after the rename, it stores 0.
        fs->RunBeforeNth(FileOp::Write, 1, [] { ::raise(SIGTERM); });
        EXPECT_EQ(dos::ReplaceFileAtomically(final, temp, "new", 3, 0600), 0);
    }
    sigaction(SIGTERM, &old, nullptr);
    EXPECT_EQ(gTempSeen, 0) << "the signal came while the temporary file stood";
    EXPECT_EQ(ReadFile(final), "new");
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningProgram) {
    std::string dir = dos::ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    // Holds only when the test program itself bears this name, since the folder is that of the
    // running program.
    EXPECT_TRUE(std::filesystem::exists(dir + "dos_file_layer_test"));
}

TEST(Attributes, MapOntoModeAndName) {
    struct Case {
        mode_t mode;
        const char *path;
        std::uint8_t attr;
    };
    // Hidden depends on the last part of the path alone: /.d/x is not hidden although its folder
    // is. A folder gets neither the archive bit nor, for .git, the hidden one.
    const Case cases[] = {
        {S_IFREG | 0644, "/d/a.txt", dos::ATTR_ARCHIVE},
        {S_IFREG | 0444, "/d/a.txt", dos::ATTR_ARCHIVE | dos::ATTR_READONLY},
        {S_IFREG | 0600, "/d/.profile", dos::ATTR_ARCHIVE | dos::ATTR_HIDDEN},
        {S_IFREG | 0400, "/.d/x", dos::ATTR_ARCHIVE | dos::ATTR_READONLY},
        {S_IFDIR | 0755, "/d/.git", dos::ATTR_DIRECTORY},
    };
    for (const Case &c : cases) {
        // Filled by hand, so the paths need not exist.
        struct stat st {};
        st.st_mode = c.mode;
        EXPECT_EQ(dos::AttributesOf(st, c.path), c.attr) << c.path << " " << std::oct << c.mode;
    }
}

TEST(Attributes, ReadOnlyClearsAndAddsWriteBits) {
    mode_t mask = ::umask(022);
    EXPECT_EQ(dos::ModeForAttributes(0664, dos::ATTR_READONLY), 0444u);
    // Without the read-only attribute the owner's write bit comes back: 0444 becomes 0644.
    EXPECT_EQ(dos::ModeForAttributes(0444, dos::ATTR_ARCHIVE), 0644u);
    // Hidden and system leave the mode alone; 0400 becomes 0600 just because read-only is absent.
    EXPECT_EQ(dos::ModeForAttributes(0400, dos::ATTR_HIDDEN | dos::ATTR_SYSTEM), 0600u);
    ::umask(mask);
}

// Any one of the three write bits makes a file writable; read-only takes all three off,
// and clearing read-only gives back those the umask allows.
TEST(Attributes, EachWriteBitCountsOnItsOwn) {
    // One mode for each single write bit, then two mixed ones, so a check of the owner's bit alone
    // would fail on 0464 and 0446.
    const struct {
        mode_t mode;
        bool readOnly;
        mode_t asReadOnly;
    } cases[] = {
        {0444, true, 0444},  {0644, false, 0444}, {0464, false, 0444},
        {0446, false, 0444}, {0646, false, 0444}, {0666, false, 0444},
    };
    for (const auto &c : cases) {
        struct stat st {};
        st.st_mode = S_IFREG | c.mode;
        EXPECT_EQ((dos::AttributesOf(st, "/d/a.txt") & dos::ATTR_READONLY) != 0, c.readOnly)
            << std::oct << c.mode;
        EXPECT_EQ(dos::ModeForAttributes(c.mode, dos::ATTR_READONLY), c.asReadOnly)
            << std::oct << c.mode;
    }
    // Clearing read-only gives back the owner's write bit alone, whatever the umask.
    const struct {
        mode_t umask;
        mode_t writable;
    } masks[] = {{0, 0644}, {002, 0644}, {020, 0644}, {022, 0644}, {077, 0644}, {0222, 0644}};
    for (const auto &m : masks) {
        const mode_t old = ::umask(m.umask);
        EXPECT_EQ(dos::ModeForAttributes(0444, dos::ATTR_ARCHIVE), m.writable)
            << "umask " << std::oct << m.umask;
        ::umask(old);
    }
}

TEST(Attributes, SetAndGetOnAFile) {
    TempDir dir;
    WriteFile(dir / "f", "x");
    ASSERT_EQ(dos::SetAttributes(dir / "f", dos::ATTR_READONLY), 0);
    std::uint8_t attr = 0;
    ASSERT_EQ(dos::GetAttributes(dir / "f", attr), 0);
    // Only read-only was set, yet archive is read back too, because a regular file reports it.
    EXPECT_EQ(attr, dos::ATTR_READONLY | dos::ATTR_ARCHIVE);
    ASSERT_EQ(::symlink("f", (dir / "l").c_str()), 0);
    // A symbolic link is refused, even though it points to a file whose attributes could be set.
    EXPECT_EQ(dos::SetAttributes(dir / "l", 0), -1);
}

volatile std::sig_atomic_t gSignals = 0;

TEST(SignalHold, DeliversAHeldSignalWhenTheHoldEnds) {
    struct sigaction sa {
    }, old{};
    sa.sa_handler = [](int) { gSignals = gSignals + 1; };
    sigaction(SIGHUP, &sa, &old);
    gSignals = 0;
    {
        dos::SignalHold hold;
        ::raise(SIGHUP);
        // The signal is pending but not delivered while the hold lives; the end of the block lets
        // it through, and the handler has run by the next check.
        EXPECT_EQ(gSignals, 0);
    }
    EXPECT_EQ(gSignals, 1);
    sigaction(SIGHUP, &old, nullptr);
}

} // namespace
