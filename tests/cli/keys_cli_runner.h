// Runs a copy of velmcrypt from a temporary program directory with given standard
// input, and gives back its exit status, standard output and standard error.
#ifndef VELM_TESTS_CLI_KEYS_CLI_RUNNER_H
#define VELM_TESTS_CLI_KEYS_CLI_RUNNER_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/dos/temp_dir.h"

struct CliResult {
    int status = -1;
    std::string out, err;
};

class VelmcryptCopy {
  public:
    // Copies the program and its two libraries into a fresh program directory.
    VelmcryptCopy() {
        namespace fs = std::filesystem;
        for (const char *name : {"velmcrypt", "libsorvwin.so", "libquadwin.so"})
            fs::copy_file(fs::path(VELM_BIN_DIR) / name, dir_ / name);
    }
    const TempDir &Dir() const { return dir_; }

    CliResult Run(const std::vector<std::string> &args, const std::string &input = "") const {
        const std::string in = dir_ / ".stdin";
        WriteFile(in, input);
        CliResult r = RunFrom(args, in);
        std::filesystem::remove(in);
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
    Started Start(const std::vector<std::string> &args, const std::string &in,
                  unsigned seconds = 0, int uid = -1) const {
        static int runs = 0;
        const std::string n = std::to_string(++runs);
        Started s{-1, dir_ / (".stdout" + n), dir_ / (".stderr" + n)};
        s.pid = fork();
        if (s.pid == 0) {
            if (seconds)
                alarm(seconds);
            int fd0 = open(in.c_str(), O_RDONLY),
                fd1 = open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                fd2 = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd0 < 0 || fd1 < 0 || fd2 < 0)
                _exit(127);
            dup2(fd0, 0);
            dup2(fd1, 1);
            dup2(fd2, 2);
            if (uid >= 0 && (setgid(static_cast<gid_t>(uid)) != 0 ||
                             setuid(static_cast<uid_t>(uid)) != 0))
                _exit(126);
            std::vector<std::string> all{dir_ / "velmcrypt"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char *> argv;
            for (auto &a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return s;
    }
    CliResult Finish(const Started &s) const {
        CliResult r;
        int status = 0;
        if (s.pid > 0 && waitpid(s.pid, &status, 0) == s.pid && WIFEXITED(status))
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
