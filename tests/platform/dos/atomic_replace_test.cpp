// Replacing a file through a temporary one: the new contents with their mode, or after
// any fault before the rename the old file as it was and no temporary file.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/atomic_replace.h"
#include "platform/dos/fault_file_system.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

using dos::FileOp;

struct ReplaceFixture : ::testing::Test {
    TempDir dir;
    std::string final = dir / "RODURADA.KEY";
    std::string temp = dir / "RODURADA.KE~";
};

TEST_F(ReplaceFixture, WritesTheNewContentsWithTheFinalMode) {
    WriteFile(final, "old");
    WriteFile(temp, "stale leftover");
    ASSERT_EQ(dos::ReplaceFileAtomically(final, temp, "new contents", 12, 0400), 0);
    EXPECT_EQ(ReadFile(final), "new contents");
    struct stat st;
    ASSERT_EQ(::stat(final.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(ReplaceFixture, ReplacesAReadOnlyFile) {
    WriteFile(final, "old");
    ::chmod(final.c_str(), 0400);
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
    const Case cases[] = {
        {FileOp::Open, 1, EACCES}, {FileOp::Write, 1, EIO}, {FileOp::Write, 1, ENOSPC},
        {FileOp::Chmod, 1, EPERM}, {FileOp::Fsync, 1, EIO}, {FileOp::Close, 1, EIO},
        {FileOp::Rename, 1, EIO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        WriteFile(final, "old");
        dos::ScopedFaultFs fs;
        fs->FailNth(c.op, c.n, c.err);
        errno = 0;
        EXPECT_EQ(dos::ReplaceFileAtomically(final, temp, "new", 3, 0600), -1);
        EXPECT_EQ(errno, c.err);
        EXPECT_TRUE(fs->Fired());
        EXPECT_EQ(ReadFile(final), "old");
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
}

TEST_F(ReplaceFixture, AFailingDirectoryFsyncIsReportedAfterTheRename) {
    WriteFile(final, "old");
    dos::ScopedFaultFs fs;
    fs->FailNth(FileOp::Fsync, 2, EIO);
    EXPECT_EQ(dos::ReplaceFileAtomically(final, temp, "new", 3, 0600), -1);
    EXPECT_EQ(ReadFile(final), "new");
    EXPECT_FALSE(std::filesystem::exists(temp));
}

// An interrupt while the new contents are written waits until the temporary file has
// taken the name: the program it ends leaves no temporary file behind.
std::string gTempSeenPath;
volatile std::sig_atomic_t gTempSeen = -1;

TEST_F(ReplaceFixture, AnInterruptWaitsUntilTheTemporaryFileIsGone) {
    struct sigaction sa {
    }, old{};
    sa.sa_handler = [](int) { gTempSeen = ::access(gTempSeenPath.c_str(), F_OK) == 0; };
    sigaction(SIGTERM, &sa, &old);
    gTempSeenPath = temp;
    gTempSeen = -1;
    WriteFile(final, "old");
    {
        dos::ScopedFaultFs fs;
        fs->RunBeforeNth(FileOp::Write, 1, [] { ::raise(SIGTERM); });
        EXPECT_EQ(dos::ReplaceFileAtomically(final, temp, "new", 3, 0600), 0);
    }
    sigaction(SIGTERM, &old, nullptr);
    EXPECT_EQ(gTempSeen, 0) << "the signal came while the temporary file stood";
    EXPECT_EQ(ReadFile(final), "new");
}

} // namespace
