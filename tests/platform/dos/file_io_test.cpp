// Whole writes over short ones, reads to the end of a file, and the folder of a path.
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
    // Opens through dos::Fs(), so a ScopedFaultFs in force at that moment counts the call and can
    // fail it.
    return dos::Fs().Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

TEST(WriteAll, CompletesOverShortWrites) {
    TempDir dir;
    dos::ScopedFaultFs fs;
    // The first write takes only 3 of the 10 bytes, so WriteAll has to send the other 7 in a
    // second call, hence the count of 2.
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
    // Each three-byte WriteAll needs one write, so the second WriteAll meets the fault.
    fs->FailNth(FileOp::Write, 2, ENOSPC);
    dos::ScopedFd fd(OpenForWrite(dir / "f"));
    ASSERT_TRUE(fd.IsOpen());
    ASSERT_EQ(dos::WriteAll(fd.Get(), "abc", 3), 0);
    EXPECT_EQ(dos::WriteAll(fd.Get(), "def", 3), -1);
    EXPECT_EQ(errno, ENOSPC);
}

TEST(ReadFull, StopsAtTheEndOfTheFile) {
    TempDir dir;
    WriteFile(dir / "f", "12345");
    dos::ScopedFd fd(dos::Fs().Open((dir / "f").c_str(), O_RDONLY, 0));
    char buf[16];
    EXPECT_EQ(dos::ReadFull(fd.Get(), buf, sizeof buf), 5);
    // At the end of the file the result is 0, not -1.
    EXPECT_EQ(dos::ReadFull(fd.Get(), buf, sizeof buf), 0);
}

TEST(DirectoryOf, KeepsTheTrailingSlash) {
    EXPECT_EQ(dos::DirectoryOf("/a/b.txt"), "/a/");
    EXPECT_EQ(dos::DirectoryOf("/b"), "/");
    // A bare name gives the current folder, so a file name can be appended to the result in each
    // case.
    EXPECT_EQ(dos::DirectoryOf("b.txt"), "./");
}

} // namespace
