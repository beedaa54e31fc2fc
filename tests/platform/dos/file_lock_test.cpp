// The folder lock: one holder at a time across processes, nesting within one, and only
// ever on a regular file.
#include "platform/dos/file_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/platform/dos/temp_dir.h"

namespace {

// Whether another process could take the lock at path now.
bool FreeForAnotherProcess(const std::string &path) {
    // A lock taken with flock belongs to the open file, not to the process, so the child opens the
    // path for itself; an inherited descriptor would share the parent's lock.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // LOCK_NB makes a taken lock fail at once instead of waiting. _exit skips the destructors
        // and exit handlers copied from the parent, and the end of the child drops its lock.
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ExclusiveLock, IsHeldUntilTheLastOfItsNestedHoldersGoes) {
    TempDir dir;
    const std::string path = dir / "RODURADA.LCK";
    {
        dos::ExclusiveLock outer(path);
        ASSERT_TRUE(outer.Held());
        EXPECT_FALSE(FreeForAnotherProcess(path));
        {
            dos::ExclusiveLock inner(path); // would wait for ever if it did not nest
            EXPECT_TRUE(inner.Held());
        }
        EXPECT_FALSE(FreeForAnotherProcess(path));
        // The lock passes to the new object without a gap, and the end of the emptied one releases
        // nothing.
        dos::ExclusiveLock moved(std::move(outer));
        EXPECT_TRUE(moved.Held());
        EXPECT_FALSE(outer.Held());
        EXPECT_FALSE(FreeForAnotherProcess(path));
    }
    EXPECT_TRUE(FreeForAnotherProcess(path));
    // Releasing the lock leaves its file in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(ExclusiveLock, IsNeverTakenOnWhatIsNoRegularFile) {
    TempDir dir;
    const std::string path = dir / "RODURADA.LCK", target = dir / "target";
    // Each maker puts something other than a regular file at the path: a link to a file, a link to
    // nothing, a pipe and a folder.
    const std::function<void()> makers[] = {
        [&] { std::filesystem::create_symlink(target, path); },
        [&] { std::filesystem::create_symlink(dir / "nowhere", path); },
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [&] { std::filesystem::create_directory(path); },
    };
    for (const auto &make : makers) {
        WriteFile(target, "");
        make();
        dos::ExclusiveLock lock(path);
        EXPECT_FALSE(lock.Held());
        // Opening the dangling link with a create flag would have made this file.
        EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
        // Removes the link itself, not its target, and clears the name for the next maker.
        std::filesystem::remove(path);
    }
}

} // namespace
