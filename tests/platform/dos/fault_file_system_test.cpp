// The file system that fails a chosen call: a sticky fault fails every later call too.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>

#include "platform/dos/fault_file_system.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

using dos::FileOp;

int OpenForWrite(const std::string &path) {
    return dos::Fs().Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

TEST(FaultFileSystem, StickyFaultFailsEveryLaterCall) {
    TempDir dir;
    dos::ScopedFaultFs fs;
    fs->FailNth(FileOp::Open, 2, EIO, true);
    dos::ScopedFd a(OpenForWrite(dir / "a"));
    EXPECT_TRUE(a.IsOpen());
    EXPECT_FALSE(fs->Fired());
    for (int i = 0; i < 3; ++i) {
        errno = 0;
        EXPECT_EQ(OpenForWrite(dir / "b"), -1);
        EXPECT_EQ(errno, EIO);
    }
    EXPECT_TRUE(fs->Fired());
    EXPECT_EQ(fs->Calls(FileOp::Open), 4);
}

} // namespace
