// End-to-end tests in a real terminal: a program started from a copy of the program
// directory inside a detached tmux session of fixed size, on a tmux server of its own.
// Keys are sent as tmux names, the screen is read with capture-pane, every wait is bounded.
#ifndef VELM_TESTS_E2E_TMUX_SESSION_H
#define VELM_TESTS_E2E_TMUX_SESSION_H

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/dos/temp_dir.h"

namespace e2e {

// A temporary folder holding a copy of build/bin (and any extra files), removed at the end.
class ProgramCopy {
  public:
    explicit ProgramCopy(const std::vector<std::string> &extraFiles = {});
    const std::filesystem::path &Dir() const { return dir_; }

  private:
    TempDir temp_;
    std::filesystem::path dir_{temp_.Path()};
};

class TmuxSession {
  public:
    // Starts `command` (argv) in `workingDir` in an 80 x 25 (or given) terminal.
    TmuxSession(const std::vector<std::string> &command, const std::filesystem::path &workingDir,
                int columns = 80, int lines = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession &) = delete;
    TmuxSession &operator=(const TmuxSession &) = delete;

    bool Started() const { return started_; }
    // Keys by tmux name ("Enter", "Escape", "Tab", "BTab", "M-a", "M-F4", "F1", "C-c").
    void Keys(const std::vector<std::string> &keys);
    // Text typed as it is (UTF-8).
    void Type(const std::string &text);
    // Bytes as they are, escape sequences included, in one write to the terminal.
    void Bytes(const std::string &bytes);
    // The screen as plain text, one line a row.
    std::string Screen();
    // Waits until the screen shows `text`; false after `limit`.
    bool WaitFor(const std::string &text,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits for the program to end; its exit status, or -1 after `limit`.
    int WaitExit(std::chrono::milliseconds limit = std::chrono::seconds(10));
    void Resize(int columns, int lines);

  private:
    int Tmux(const std::vector<std::string> &args, std::string *out = nullptr);
    std::string socket_;
    std::filesystem::path config_;
    std::filesystem::path status_;
    bool started_ = false;
};

// Runs argv, waits for it, returns its exit status (-1 if it could not run); its standard
// output goes to `out` when given.
int RunCommand(const std::vector<std::string> &argv, std::string *out = nullptr);

} // namespace e2e

#endif
