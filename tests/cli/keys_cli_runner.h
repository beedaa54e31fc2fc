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
    // not done after `seconds` is killed and gives the status -1.
    CliResult RunFrom(const std::vector<std::string> &args, const std::string &in,
                      unsigned seconds = 0) const {
        const std::string out = dir_ / ".stdout", err = dir_ / ".stderr";
        pid_t pid = fork();
        if (pid == 0) {
            if (seconds)
                alarm(seconds);
            int fd0 = open(in.c_str(), O_RDONLY),
                fd1 = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                fd2 = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd0 < 0 || fd1 < 0 || fd2 < 0)
                _exit(127);
            dup2(fd0, 0);
            dup2(fd1, 1);
            dup2(fd2, 2);
            std::vector<std::string> all{dir_ / "velmcrypt"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char *> argv;
            for (auto &a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        CliResult r;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            r.status = WEXITSTATUS(status);
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return r;
    }

  private:
    TempDir dir_;
};

#endif
