/*
 * Runs a program in a detached tmux server of its own and controls it through short tmux commands.
 * The constructor writes a configuration file and starts a session in which a small shell script
 * runs the program and then stores its exit status in a file. Input goes in with send-keys, the
 * screen comes back with capture-pane, and the two waits poll the screen or the status file every
 * 50 ms. The tmux calls share one socket name through Tmux, which hands them to RunCommand to fork
 * and wait.
 */
#include "tests/e2e/tmux_session.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

// A command that cannot be executed gives 127, as in a shell. The result -1 stands for a failed
// pipe or fork, or a command ended by a signal. argv must hold at least the program name.
int RunCommand(const std::vector<std::string> &argv, std::string *out) {
    // Output is read through a pipe only when it is wanted: a tmux server started by the
    // command would otherwise hold the pipe open for as long as it runs.
    int pipefd[2] = {-1, -1};
    if (out && pipe(pipefd) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(out ? pipefd[1] : null, STDOUT_FILENO);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        if (out) {
            close(pipefd[0]);
            close(pipefd[1]);
        }
        close(null);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and the buffered output that the child inherited from the
        // test process.
        _exit(127);
    }
    if (out) {
        // The parent must close its own write end, or read would never report the end of the
        // output.
        close(pipefd[1]);
        std::string text;
        char buffer[4096];
        // Reads to the end before waiting: a child that fills the pipe would block, and waitpid
        // would then never return.
        for (ssize_t n; (n = read(pipefd[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(pipefd[0]);
        *out = text;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramCopy::ProgramCopy(const std::vector<std::string> &extraFiles) {
    // A run of the program in the build folder leaves its own files there (key file,
    // settings, log): the copy takes only the program, so every test starts afresh.
    for (const auto &entry : fs::directory_iterator(VELM_BIN_DIR))
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with("RODURADA."))
            fs::copy_file(entry.path(), dir_ / entry.path().filename());
    // Extra files come last and replace program files of the same name. The name filter above does
    // not apply to them.
    for (const std::string &f : extraFiles)
        fs::copy_file(f, dir_ / fs::path(f).filename(), fs::copy_options::overwrite_existing);
}

TmuxSession::TmuxSession(const std::vector<std::string> &command, const fs::path &workingDir,
                         int columns, int lines) {
    // The process id separates test processes and the counter separates sessions within one:
    // process 4711 names its second session velm-e2e-4711-1.
    static std::atomic<int> counter{0};
    socket_ = "velm-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    config_ = fs::temp_directory_path() / (socket_ + ".conf");
    status_ = fs::temp_directory_path() / (socket_ + ".status");
    // The pane stays after the program ends, so its screen and exit status can be read.
    std::ofstream(config_) << "set -g remain-on-exit on\n"
                              "set -g default-terminal tmux-256color\n"
                              "set -g status off\n"
                              "set -g escape-time 0\n";
    // The status is written to a .new file and then renamed, so WaitExit cannot read a
    // half-written one.
    std::vector<std::string> args = {"new-session", "-d", "-s", "e2e", "-x",
                                     std::to_string(columns), "-y", std::to_string(lines), "-c",
                                     workingDir.string(), "-e", "LANG=C.UTF-8", "-e",
                                     "LC_ALL=C.UTF-8", "--",
                                     // The shell writes the exit status where WaitExit reads it
                                     // (tmux does not always keep it for a dead pane).
                                     "sh", "-c",
                                     "\"$@\"; echo $? > '" + status_.string() + ".new' && mv '" +
                                         status_.string() + ".new' '" + status_.string() + "'",
                                     "sh"};
    // The last sh above fills $0, so the command's words become $1 onwards and "$@" passes them on
    // unsplit, spaces included.
    args.insert(args.end(), command.begin(), command.end());
    // Success means that tmux made the session. A program that cannot be found shows up later as
    // exit status 127.
    started_ = Tmux(args) == 0;
}

TmuxSession::~TmuxSession() {
    Tmux({"kill-server"});
    // With an error code, remove does not throw for file system errors, which a destructor must
    // not let out. A missing status file is no error either.
    std::error_code ec;
    fs::remove(config_, ec);
    fs::remove(status_, ec);
}

int TmuxSession::Tmux(const std::vector<std::string> &args, std::string *out) {
    std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", config_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, out);
}

void TmuxSession::Keys(const std::vector<std::string> &keys) {
    std::vector<std::string> args = {"send-keys", "-t", "e2e"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
}

void TmuxSession::Type(const std::string &text) {
    // With -l the text is not looked up as key names, so "Enter" would be typed as five letters;
    // -- protects text that begins with a dash.
    Tmux({"send-keys", "-t", "e2e", "-l", "--", text});
}

void TmuxSession::Bytes(const std::string &bytes) {
    std::vector<std::string> args = {"send-keys", "-t", "e2e", "-H"};
    // As a signed char, byte 0xC3 would be negative and print as ffffffc3, cut to "ff" in this
    // buffer. Unsigned it gives "c3".
    for (unsigned char b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        args.emplace_back(hex);
    }
    Tmux(args);
}

std::string TmuxSession::Screen() {
    std::string out;
    Tmux({"capture-pane", "-p", "-t", "e2e"}, &out);
    return out;
}

bool TmuxSession::WaitFor(const std::string &text, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The screen is checked before the clock, so even a zero limit gets one look.
    do {
        if (Screen().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

int TmuxSession::WaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::ifstream in(status_);
        int status = -1;
        // Extraction fails while the file does not exist yet. The file stays until the destructor,
        // so later calls return the same status.
        if (in >> status)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

void TmuxSession::Resize(int columns, int lines) {
    Tmux(
        {"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(lines)});
}

} // namespace e2e
