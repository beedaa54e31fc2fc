/*
 * Starts ./velmwin through a shell inside a TmuxSession and turns failed waits into gtest failures
 * that carry the screen. The TerminalRun constructor joins environment, optional user change and
 * redirections into one command line. Input and screen then pass through the session, while
 * standard error collects in a temporary file. The folder must outlive the run, because the
 * program works in it; between runs a test can inspect or change its files.
 */
#include "tests/e2e/program_rig.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Limit for the waits of TerminalRun, longer than the 10 seconds TmuxSession uses by default.
constexpr auto kLimit = std::chrono::seconds(15);

// Quotes a word for the shell. An apostrophe ends the quoted part, is added escaped and opens a
// new one: it's becomes 'it'\''s'.
std::string Quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q.append("'\\''");
        else
            q.push_back(c);
    }
    return q.append("'");
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

bool ProgramFolder::Exists(const std::string &name) const {
    return fs::exists(Path(name));
}

std::string ProgramFolder::Read(const std::string &name) const {
    return ReadAll(Path(name));
}

void ProgramFolder::Write(const std::string &name, const std::string &bytes) const {
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
}

void ProgramFolder::Remove(const std::string &name) const {
    fs::remove(Path(name));
}

// Needs the right to change owners, normally root. The folder itself is handed over too, because
// creating files in it depends on its owner; contents of subfolders are not visited.
void ProgramFolder::GiveTo(int uid) const {
    const auto id = static_cast<uid_t>(uid);
    if (::chown(Dir().c_str(), id, id) != 0)
        std::abort();
    for (const auto &e : fs::directory_iterator(Dir()))
        if (::lchown(e.path().c_str(), id, id) != 0)
            std::abort();
}

void ProgramFolder::SetReadOnly(bool on) const {
    fs::permissions(Dir(), on ? fs::perms(0555) : fs::perms(0755), fs::perm_options::replace);
}

TerminalRun::TerminalRun(const ProgramFolder &folder, const RunOptions &options) {
    std::string tmpl = (fs::temp_directory_path() / "velm-e2e-stderr-XXXXXX").string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        std::abort();
    ::close(fd);
    errorFile_ = tmpl;

    // An inherited QUADWIN_BOARD is dropped first, so the variable is set only when the options
    // name it.
    std::vector<std::string> words = {"exec", "env", "-u", "QUADWIN_BOARD"};
    for (const std::string &v : options.environment)
        words.push_back(Quote(v));
    // Supplementary groups are cleared as well, so no group of the test's own user grants access.
    // The shell opens the redirected files before this change of user.
    if (options.uid >= 0) {
        const std::string id = std::to_string(options.uid);
        words.insert(words.end(), {"setpriv", std::string("--reuid=").append(id),
                                   std::string("--regid=").append(id), "--clear-groups"});
    }
    words.insert(words.end(), {"./velmwin", std::string("2>").append(Quote(errorFile_))});
    if (!options.stdinFrom.empty())
        words.push_back(std::string("<").append(Quote(options.stdinFrom)));
    std::string command;
    for (const std::string &w : words)
        command.append(command.empty() ? "" : " ").append(w);
    session_ = std::make_unique<TmuxSession>(std::vector<std::string>{"sh", "-c", command},
                                             folder.Dir(), options.columns, options.lines);
    // A fatal assertion cannot be used in a constructor, so this failure is recorded and the test
    // goes on.
    EXPECT_TRUE(session_->Started()) << "tmux did not start";
}

TerminalRun::~TerminalRun() {
    // The session goes first, so the tmux server is told to end before the error file is removed.
    session_.reset();
    fs::remove(errorFile_);
}

void TerminalRun::Line(const std::string &text) {
    Type(text);
    Keys({"Enter"});
}

bool TerminalRun::WaitFor(const std::string &text) const {
    if (session_->WaitFor(text, kLimit))
        return true;
    ADD_FAILURE() << "not on the screen: \"" << text << "\"\n" << Screen() << ErrorOutput();
    return false;
}

bool TerminalRun::WaitForGone(const std::string &text) const {
    const auto end = std::chrono::steady_clock::now() + kLimit;
    do {
        if (Screen().find(text) == std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    ADD_FAILURE() << "still on the screen: \"" << text << "\"\n" << Screen();
    return false;
}

bool TerminalRun::WaitForScreen(const std::string &screen) const {
    const auto end = std::chrono::steady_clock::now() + kLimit;
    std::string now;
    do {
        now = Screen();
        if (now == screen)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    EXPECT_EQ(now, screen) << "the screen did not become the one expected";
    return false;
}

int TerminalRun::WaitForExit() const {
    const int code = session_->WaitExit(kLimit);
    if (code < 0)
        ADD_FAILURE() << "the program did not end\n" << Screen();
    return code;
}

bool TerminalRun::Ended() const {
    // A zero limit still reads the status once, because WaitExit checks before it looks at the
    // clock.
    return session_->WaitExit(std::chrono::milliseconds(0)) >= 0;
}

std::string TerminalRun::ErrorOutput() const {
    return ReadAll(errorFile_);
}

} // namespace e2e
