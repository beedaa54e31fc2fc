#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shell/start_directory.h"

namespace {

// In the child below: the pipe that the last code to run at exit writes its directory to.
int reportFd = -1;

// Runs after the exit handlers, so it sees the directory they left.
__attribute__((destructor)) void ReportDirectoryAtExit() {
    if (reportFd < 0)
        return;
    char cwd[PATH_MAX] = {};
    if (::getcwd(cwd, sizeof cwd) && ::write(reportFd, cwd, std::strlen(cwd)) < 0)
        _exit(3);
}

TEST(StartDirectory, IsMadeCurrentAgainWhenTheProgramExits) {
    const std::string start = StartDirectory();
    ASSERT_FALSE(start.empty());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        reportFd = fds[1];
        if (::chdir(start == "/" ? "/tmp" : "/") != 0)
            _exit(2);
        std::exit(0);
    }
    ::close(fds[1]);
    std::string reported;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        reported.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(reported, start);
}

} // namespace
