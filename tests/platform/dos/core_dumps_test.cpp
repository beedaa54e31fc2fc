// A process that has switched core dumps off writes no core when SIGQUIT ends it, even
// with the core limit raised before; one that has not, does (the control case).
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/dos/core_dumps.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

// Forks a child in folder that raises its core limit, switches core dumps off when
// asked, and ends by SIGQUIT. Its wait status.
int QuitChild(const std::string &folder, bool switchOff) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(90);
        struct rlimit limit;
        ::getrlimit(RLIMIT_CORE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_CORE, &limit);
        if (switchOff) {
            dos::SwitchOffCoreDumps();
            ::getrlimit(RLIMIT_CORE, &limit);
            if (::prctl(PR_GET_DUMPABLE) != 0 || limit.rlim_cur != 0)
                ::_exit(91);
        }
        ::signal(SIGQUIT, SIG_DFL);
        ::raise(SIGQUIT);
        ::_exit(92);
    }
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    return ws;
}

TEST(CoreDumps, SwitchedOffMeansNoCoreOnSigquit) {
    TempDir dir;
    const int off = QuitChild(dir.Path(), true);
    ASSERT_TRUE(WIFSIGNALED(off)) << "child status " << off;
    EXPECT_EQ(WTERMSIG(off), SIGQUIT);
    EXPECT_FALSE(WCOREDUMP(off));
    for (auto &e : std::filesystem::directory_iterator(dir.Path()))
        ADD_FAILURE() << "left in the folder: " << e.path().filename();

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no control case under the address sanitizer: its cores are huge";
#endif
    // The control: where this system writes cores at all, the child without the switch
    // writes one.
    const int on = QuitChild(dir.Path(), false);
    ASSERT_TRUE(WIFSIGNALED(on));
    if (!WCOREDUMP(on))
        GTEST_SKIP() << "this system writes no cores, so the switch is not seen at work";
}

} // namespace
