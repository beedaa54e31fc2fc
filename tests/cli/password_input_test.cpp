// velmcrypt asking for the password on a terminal (a pseudo-terminal here): what the user
// types after the prompt is never shown.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/cli/velmcrypt_runner.h"

namespace {

// Collects what the program writes to the terminal until `want` has appeared (true) or
// the program has closed the terminal (false). The poll bound only guards against a hang.
bool ReadUntil(int master, std::string &screen, const std::string &want) {
    while (screen.find(want) == std::string::npos) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0)
            return false;
        char buffer[256];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            return false; // EIO once the last holder of the terminal is gone
        screen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Ends the program if a check failed while it still waits for input.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST(PasswordOnATerminal, IsNotEchoed) {
    VelmcryptCopy velm;
    ASSERT_EQ(velm.Run({"passwd"}, "geheim1\ngeheim1\n").status, 0);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    const std::string program = velm.Dir() / "velmcrypt", out = velm.Dir() / ".stdout";

    Child child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        setsid();
        const int tty = open(slave.c_str(), O_RDWR);
        const int fd1 = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (tty < 0 || fd1 < 0)
            _exit(127);
        dup2(tty, 0);
        dup2(fd1, 1);
        dup2(tty, 2);
        execl(program.c_str(), program.c_str(), "keys", "list", static_cast<char *>(nullptr));
        _exit(127);
    }

    std::string screen;
    ASSERT_TRUE(ReadUntil(master, screen, "Bitte Passwort eingeben:")) << screen;
    ASSERT_EQ(write(master, "geheim1\n", 8), 8);
    if (!ReadUntil(master, screen, "Keine Schl\xC3\xBCssel vorhanden."))
        kill(child.pid, SIGKILL); // it still waits: the password never reached it
    EXPECT_EQ(child.Wait(), 0) << screen;
    close(master);
    std::filesystem::remove(out);

    EXPECT_NE(screen.find("Keine Schl\xC3\xBCssel vorhanden."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("geheim1"), std::string::npos) << screen;
}

} // namespace
