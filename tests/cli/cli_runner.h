// Runs a copy of the built velmcrypt from a temporary program directory and captures
// its exit status, standard output and standard error.
#ifndef VELM_TESTS_CLI_CLI_RUNNER_H
#define VELM_TESTS_CLI_CLI_RUNNER_H

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/dos/temp_dir.h"

// Copies the program and its two libraries into a temporary directory, runs it there and gathers
// what it prints. Start only forks and hands over the read ends of two pipes, which the caller
// must drain and close before or while waiting for the process. Run does all of that and returns
// the result.
struct CliResult {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
};

// A temporary folder holding a copy of build/bin: the program directory of the runs.
class ProgramCopy {
  public:
    ProgramCopy() {
        for (const char *name : {"velmcrypt", "libsorvwin.so", "libquadwin.so"})
            std::filesystem::copy_file(std::string(VELM_BIN_DIR) + "/" + name, dir_ / name);
    }
    const TempDir &Dir() const { return dir_; }
    std::string operator/(const std::string &name) const { return dir_ / name; }
    std::string Program() const { return dir_ / "velmcrypt"; }

    // Starts velmcrypt with args; env entries ("NAME=value") are added to the environment.
    pid_t Start(const std::vector<std::string> &args, const std::vector<std::string> &env,
                int &outFd, int &errFd) const {
        // On failure -1 comes back and outFd and errFd are not set, so the caller must test the
        // pid first.
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return -1;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]), ::close(err[0]), ::close(out[1]), ::close(err[1]);
            // Empty standard input, so that a run cannot wait for the terminal of the test.
            int devnull = ::open("/dev/null", O_RDONLY);
            ::dup2(devnull, 0);
            // putenv keeps the pointer and does not copy, which works because the strings in env
            // live until exec.
            for (const std::string &e : env)
                ::putenv(const_cast<char *>(e.c_str()));
            std::vector<char *> argv;
            std::string program = Program();
            argv.push_back(program.data());
            for (const std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]), ::close(err[1]);
        outFd = out[0], errFd = err[0];
        return pid;
    }

    CliResult Run(const std::vector<std::string> &args,
                  const std::vector<std::string> &env = {}) const {
        CliResult r;
        int outFd, errFd;
        pid_t pid = Start(args, env, outFd, errFd);
        if (pid < 0)
            return r;
        // Both pipes are watched together; reading one to its end first could stall a child that
        // has filled the other.
        struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        int open = 2;
        while (open > 0) {
            ::poll(fds, 2, -1);
            for (int i = 0; i < 2; ++i) {
                // A closed pipe with nothing left may report POLLHUP alone; the read then returns
                // 0 and counts it as finished.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                char buf[4096];
                ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n <= 0) {
                    ::close(fds[i].fd);
                    // poll skips entries with a negative descriptor.
                    fds[i].fd = -1;
                    --open;
                } else {
                    (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
                }
            }
        }
        int ws = 0;
        ::waitpid(pid, &ws, 0);
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        return r;
    }

  private:
    TempDir dir_;
};

#endif
