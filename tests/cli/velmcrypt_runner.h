// Runs a copy of the built velmcrypt from a temporary program directory, with the given
// standard input, and captures its exit status, standard output and standard error.
#ifndef VELM_TESTS_CLI_VELMCRYPT_RUNNER_H
#define VELM_TESTS_CLI_VELMCRYPT_RUNNER_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/dos/temp_dir.h"

struct CliResult {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
};

// A temporary folder holding velmcrypt and its two libraries: the program directory of
// the runs.
class VelmcryptCopy {
  public:
    VelmcryptCopy() {
        for (const char *name : {"velmcrypt", "libsorvwin.so", "libquadwin.so"})
            std::filesystem::copy_file(std::string(VELM_BIN_DIR) + "/" + name, dir_ / name);
    }
    const TempDir &Dir() const { return dir_; }
    std::string operator/(const std::string &name) const { return dir_ / name; }
    std::string Program() const { return dir_ / "velmcrypt"; }

    // Starts velmcrypt with args, input on its standard input (which then ends) and the
    // env entries ("NAME=value") added to its environment; its standard output and error
    // come through the pipes outFd and errFd.
    pid_t StartPiped(const std::vector<std::string> &args, const std::vector<std::string> &env,
                     int &outFd, int &errFd, const std::string &input = "") const {
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
            return -1;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                ::close(fd);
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
        ::close(in[0]), ::close(out[1]), ::close(err[1]);
        // The inputs are short: they fit the pipe before the program reads them. A program
        // that is gone already must not end the test.
        void (*previous)(int) = ::signal(SIGPIPE, SIG_IGN);
        for (std::size_t done = 0; done < input.size();) {
            ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::signal(SIGPIPE, previous);
        ::close(in[1]);
        outFd = out[0], errFd = err[0];
        return pid;
    }

    CliResult Run(const std::vector<std::string> &args, const std::string &input = "") const {
        return RunWithEnvironment(args, {}, input);
    }

    CliResult RunWithEnvironment(const std::vector<std::string> &args,
                                 const std::vector<std::string> &env,
                                 const std::string &input = "") const {
        CliResult r;
        int outFd, errFd;
        pid_t pid = StartPiped(args, env, outFd, errFd, input);
        if (pid < 0)
            return r;
        struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        int open = 2;
        while (open > 0) {
            ::poll(fds, 2, -1);
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                char buf[4096];
                ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n <= 0) {
                    ::close(fds[i].fd);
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

    // Runs with standard input read from `in` (a file, a device, a FIFO). A run that is
    // not done after `seconds` is killed and gives the status -1. With uid, the program
    // runs as that user (the test must be root and hand it the folder).
    CliResult RunFrom(const std::vector<std::string> &args, const std::string &in,
                      unsigned seconds = 0, int uid = -1) const {
        return Finish(Start(args, in, seconds, uid));
    }

    // A run started and not yet waited for; its output goes to files of its own.
    struct Started {
        pid_t pid = -1;
        std::string out, err;
    };
    Started Start(const std::vector<std::string> &args, const std::string &in, unsigned seconds = 0,
                  int uid = -1) const {
        static int runs = 0;
        const std::string n = std::to_string(++runs);
        Started s{-1, dir_ / (".stdout" + n), dir_ / (".stderr" + n)};
        s.pid = ::fork();
        if (s.pid == 0) {
            if (seconds)
                ::alarm(seconds);
            int fd0 = ::open(in.c_str(), O_RDONLY),
                fd1 = ::open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                fd2 = ::open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd0 < 0 || fd1 < 0 || fd2 < 0)
                ::_exit(127);
            ::dup2(fd0, 0);
            ::dup2(fd1, 1);
            ::dup2(fd2, 2);
            if (uid >= 0 &&
                (::setgid(static_cast<gid_t>(uid)) != 0 || ::setuid(static_cast<uid_t>(uid)) != 0))
                ::_exit(126);
            std::vector<std::string> all{Program()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char *> argv;
            for (auto &a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return s;
    }
    CliResult Finish(const Started &s) const {
        CliResult r;
        int status = 0;
        if (s.pid > 0 && ::waitpid(s.pid, &status, 0) == s.pid && WIFEXITED(status))
            r.status = WEXITSTATUS(status);
        r.out = ReadFile(s.out);
        r.err = ReadFile(s.err);
        std::filesystem::remove(s.out);
        std::filesystem::remove(s.err);
        return r;
    }

  private:
    TempDir dir_;
};

#endif
