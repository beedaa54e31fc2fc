// velmwin in a real terminal for the end-to-end tests, on the kit's tmux harness: a copy of
// the program directory without the user's files, velmwin started there with the given
// environment (as another user if asked), its standard error kept, and bounded waits that
// report the screen when they fail.
#ifndef VELM_TESTS_E2E_PROGRAM_RIG_H
#define VELM_TESTS_E2E_PROGRAM_RIG_H

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace e2e {

// The user id the tests run the program under when file permissions must hold (root
// passes every permission check): "nobody".
inline constexpr int kUnprivilegedId = 65534;

// A fresh program directory: the built program without key, settings or log file.
class ProgramFolder {
  public:
    ProgramFolder() = default;
    std::string Path(const std::string &name) const { return (copy_.Dir() / name).string(); }
    const std::filesystem::path &Dir() const { return copy_.Dir(); }
    bool Exists(const std::string &name) const;
    std::string Read(const std::string &name) const;
    void Write(const std::string &name, const std::string &bytes) const;
    void Remove(const std::string &name) const;
    // Hands the folder and its files to `uid`, for a run as that user.
    void GiveTo(int uid) const;
    // Makes the folder read-only (0555) or writable again (0755).
    void SetReadOnly(bool on) const;

  private:
    ProgramCopy copy_;
};

struct RunOptions {
    std::vector<std::string> environment; // "NAME=value"
    int uid = -1;                         // run as this user (-1: as the test)
    int columns = 80;
    int lines = 25;
    std::string stdinFrom; // a file as standard input instead of the terminal
};

// velmwin running in the folder.
class TerminalRun {
  public:
    TerminalRun(const ProgramFolder &folder, const RunOptions &options);
    explicit TerminalRun(const ProgramFolder &folder) : TerminalRun(folder, RunOptions{}) {}
    ~TerminalRun();
    TerminalRun(const TerminalRun &) = delete;
    TerminalRun &operator=(const TerminalRun &) = delete;

    void Keys(const std::vector<std::string> &keys) { session_->Keys(keys); }
    void Type(const std::string &text) { session_->Type(text); }
    void Bytes(const std::string &bytes) { session_->Bytes(bytes); }
    void Resize(int columns, int lines) { session_->Resize(columns, lines); }
    // The text, then Enter.
    void Line(const std::string &text);
    std::string Screen() const { return session_->Screen(); }
    // Bounded waits; on failure they add a test failure showing the screen.
    bool WaitFor(const std::string &text) const;
    bool WaitForGone(const std::string &text) const;
    // Waits until the screen is exactly `screen`.
    bool WaitForScreen(const std::string &screen) const;
    // The exit code, or -1 (and a failure) when the program did not end.
    int WaitForExit() const;
    bool Ended() const;
    std::string ErrorOutput() const;

  private:
    std::string errorFile_;
    std::unique_ptr<TmuxSession> session_;
};

} // namespace e2e

#endif
