// velmcrypt's command line as cases in data files, one case a file under cases/: the
// files to lay out, velmcrypt runs to prepare them, the arguments and standard input of
// the run under test, and its expected exit status, standard output and standard error.
//
//   # a comment                  file NAME TEXT      dir NAME       link NAME TARGET
//   fifo NAME                    mode NAME 0600      poke NAME OFFSET (flips that byte)
//   truncate NAME LENGTH
//   setup ARGS [<<< INPUT]       a run before the case's own; it must succeed
//   args ARGS                    stdin TEXT          fd3 TEXT (on descriptor 3)
//   status N
//   stdout / stderr              followed by "| " lines: the exact output (none: empty)
//   stdout-has TEXT              same NAME           changed NAME        content NAME TEXT
//
// Words are split at spaces; TEXT and words take C escapes (\n, \0, \t, \\, \x20) and
// $DIR, the folder the run works in (its current folder).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/cli/velmcrypt_runner.h"

namespace {

// Turns each .case file into one test. CaseNames lists the files, and RunsAsWritten reads one line
// by line: layout and setup directives take effect at once, in file order, while arguments, input
// and expectations are only stored. After the last line the files named by same and changed are
// read, Execute runs the program once, and its status, output and files are compared with what was
// stored. Execute also serves the setup runs, with the same working folder and scratch folder.
const std::string kCaseDir = std::string(VELM_SOURCE_DIR) + "/tests/cli/cases";

// Works in one pass from left to right, so replaced text is not scanned again. An escaped dollar
// sign shields the name: \$DIR gives the literal text $DIR. An unknown escape yields its second
// character, and a backslash at the very end stays as it is.
std::string Unescape(const std::string &text, const std::string &dir) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 4, "$DIR") == 0) {
            out += dir;
            // Three here and one from the loop step over the four characters of $DIR.
            i += 3;
        } else if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            switch (c) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            // Only the one digit is consumed, so \012 gives a NUL followed by the text 12 and not
            // an octal value.
            case '0':
                out += '\0';
                break;
            case 'x':
                // For \x20 the two characters after the x are read as hexadecimal, 32, which is a
                // space. stoi throws if no hex digit follows.
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
                break;
            default:
                out += c;
                break;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splitting comes before unescaping, so an escaped space stays inside its word: a\x20b c gives the
// two words "a b" and "c".
std::vector<std::string> Words(const std::string &text, const std::string &dir) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(Unescape(w, dir));
    return words;
}

// A status of -1 means that the program was not started.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Takes over fd and closes it, which is how the reader sees the end of its input. A failed write
// ends the loop quietly, because a program may exit without reading everything.
void Feed(int fd, const std::string &text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// Runs program in cwd with input on standard input and fd3 (when given) on descriptor 3;
// output goes through files, so that no pipe can fill.
Outcome Execute(const std::string &program, const std::string &cwd,
                const std::vector<std::string> &args, const std::string &input,
                const std::string *fd3, const std::string &scratch) {
    // The captures lie in the scratch folder, so the program does not meet them in its working
    // folder. O_TRUNC below clears what an earlier setup run wrote.
    const std::string outName = scratch + "/out", errName = scratch + "/err";
    int in[2], three[2];
    if (::pipe(in) != 0 || ::pipe(three) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::alarm(120); // a run that hangs ends with SIGALRM instead of stalling the test
        if (out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        ::dup2(in[0], 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (fd3 != nullptr)
            ::dup2(three[0], 3);
        // The child must not keep the write ends, or it would never see the end of its own input.
        // Descriptor 3 needs care because pipe may have returned it: with fd3 it now holds the
        // duplicated read end and stays open, without fd3 it is closed.
        for (int fd : {in[0], in[1], three[0], three[1]})
            if (fd > 3 || (fd == 3 && fd3 == nullptr))
                ::close(fd);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(three[0]);
    // Ignored only after the fork, because an ignored signal stays ignored across exec and the
    // program would then run under a changed rule.
    void (*previous)(int) = ::signal(SIGPIPE, SIG_IGN);
    Feed(in[1], input);
    Feed(three[1], fd3 != nullptr ? *fd3 : "");
    ::signal(SIGPIPE, previous);
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    Outcome r;
    // A run ended by SIGALRM, signal 14, gives 142; a failed chdir or exec gives 127.
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    r.out = ReadFile(outName);
    r.err = ReadFile(errName);
    return r;
}

// Directory order is unspecified, so the names are sorted to keep the order of the tests stable.
std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(kCaseDir))
        if (e.path().extension() == ".case")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CliCase : public ::testing::TestWithParam<std::string> {};

TEST_P(CliCase, RunsAsWritten) {
    const VelmcryptCopy program;
    const TempDir work, scratch;
    std::string dir = work.Path();
    // The path ends in a slash; without it a case can write $DIR/name.
    dir.pop_back();
    std::ifstream file(kCaseDir + "/" + GetParam() + ".case");
    ASSERT_TRUE(file) << GetParam();

    std::vector<std::string> args;
    std::string input, fd3Text;
    bool hasFd3 = false;
    int status = -1;
    // Unset and empty differ: a stdout directive with no lines below it demands empty output,
    // while a missing one leaves the decision to stdout-has.
    std::optional<std::string> out, err;
    std::optional<std::string> *block = nullptr;
    std::vector<std::string> outHas, same, changed;
    std::map<std::string, std::string> contents;
    int line = 0;
    for (std::string text; std::getline(file, text);) {
        ++line;
        const std::string where = GetParam() + ".case:" + std::to_string(line);
        // Checked before comments and directives. "| abc" adds "abc" and a newline, and a lone "|"
        // adds an empty line.
        if (text.rfind("|", 0) == 0) {
            ASSERT_NE(block, nullptr) << where << ": output line outside a block";
            **block += Unescape(text.size() > 2 ? text.substr(2) : "", dir) + "\n";
            continue;
        }
        // Any other line closes the block, even a blank one or a comment.
        block = nullptr;
        if (text.empty() || text[0] == '#')
            continue;
        const std::size_t space = text.find(' ');
        const std::string word = text.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
        const std::vector<std::string> w = Words(rest, dir);
        auto at = [&](const std::string &name) { return work / Unescape(name, dir); };
        if (word == "file") {
            ASSERT_FALSE(w.empty()) << where;
            // The name ends at the first space, so a space within it is written \x20. The rest is
            // taken whole: "file a.txt one two" writes "one two" without a newline.
            const std::string path = at(rest.substr(0, rest.find(' ')));
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            const std::size_t gap = rest.find(' ');
            std::ofstream(path, std::ios::binary)
                << (gap == std::string::npos ? "" : Unescape(rest.substr(gap + 1), dir));
        } else if (word == "dir") {
            std::filesystem::create_directories(at(rest));
        } else if (word == "link") {
            ASSERT_EQ(w.size(), 2u) << where;
            // The target is used as written, not placed under the work folder, so a relative one
            // is resolved from the folder of the link.
            std::filesystem::create_symlink(w[1], work / w[0]);
        } else if (word == "fifo") {
            ASSERT_EQ(::mkfifo(at(rest).c_str(), 0600), 0) << where;
        } else if (word == "mode") {
            ASSERT_EQ(w.size(), 2u) << where;
            ASSERT_EQ(
                ::chmod((work / w[0]).c_str(), static_cast<mode_t>(std::stoi(w[1], nullptr, 8))),
                0);
        } else if (word == "poke") {
            ASSERT_EQ(w.size(), 2u) << where;
            std::string bytes = ReadFile(work / w[0]);
            const std::size_t offset = std::stoul(w[1]);
            ASSERT_LT(offset, bytes.size()) << where;
            // Only the lowest bit changes, for example 0x41 to 0x40, so a second poke at the same
            // offset restores the byte.
            bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
            std::ofstream(work / w[0], std::ios::binary | std::ios::trunc) << bytes;
        } else if (word == "truncate") {
            ASSERT_EQ(w.size(), 2u) << where;
            std::filesystem::resize_file(work / w[0], std::stoul(w[1]));
        } else if (word == "setup") {
            // The separator is five characters long, hence the 5 below. Without it substr takes
            // the whole rest as arguments and the input is empty.
            const std::size_t feed = rest.find(" <<< ");
            const Outcome r =
                Execute(program.Program(), dir, Words(rest.substr(0, feed), dir),
                        feed == std::string::npos ? "" : Unescape(rest.substr(feed + 5), dir),
                        nullptr, scratch.Path());
            ASSERT_EQ(r.status, 0) << where << ": " << r.err;
        } else if (word == "args") {
            args = w;
        } else if (word == "stdin") {
            input = Unescape(rest, dir);
        } else if (word == "fd3") {
            fd3Text = Unescape(rest, dir);
            hasFd3 = true;
        } else if (word == "status") {
            status = std::stoi(rest);
        } else if (word == "stdout") {
            out = "";
            block = &out;
        } else if (word == "stderr") {
            err = "";
            block = &err;
        } else if (word == "stdout-has") {
            outHas.push_back(Unescape(rest, dir));
        } else if (word == "same") {
            same.push_back(at(rest));
        } else if (word == "changed") {
            changed.push_back(at(rest));
        } else if (word == "content") {
            const std::size_t gap = rest.find(' ');
            contents[at(rest.substr(0, gap))] =
                gap == std::string::npos ? "" : Unescape(rest.substr(gap + 1), dir);
        } else {
            FAIL() << where << ": unknown directive " << word;
        }
    }
    ASSERT_NE(status, -1) << "a case names its exit status";
    ASSERT_TRUE(err.has_value()) << "a case names its standard error";

    // Taken after all directives, so changes made by setup, poke or truncate count as the starting
    // state and not as work of the tested run.
    std::map<std::string, std::string> before;
    for (const std::string &path : same)
        before[path] = ReadFile(path);
    for (const std::string &path : changed)
        before[path] = ReadFile(path);
    const Outcome r =
        Execute(program.Program(), dir, args, input, hasFd3 ? &fd3Text : nullptr, scratch.Path());
    EXPECT_EQ(r.status, status) << r.err;
    EXPECT_EQ(r.err, *err);
    // An exact block is compared in full. With neither a block nor stdout-has the output must be
    // empty, so a case cannot overlook unexpected text.
    if (out) {
        EXPECT_EQ(r.out, *out);
    } else if (outHas.empty()) {
        EXPECT_EQ(r.out, "") << "nothing on standard output";
    }
    for (const std::string &has : outHas)
        EXPECT_NE(r.out.find(has), std::string::npos) << "standard output lacks: " << has;
    for (const std::string &path : same)
        EXPECT_EQ(ReadFile(path), before[path]) << path << " changed";
    for (const std::string &path : changed)
        EXPECT_NE(ReadFile(path), before[path]) << path << " did not change";
    for (const auto &[path, text] : contents)
        EXPECT_EQ(ReadFile(path), text) << path;
}

// File names may hold characters that googletest refuses, so these become underscores. Names must
// stay distinct afterwards: a-b and a_b would clash.
INSTANTIATE_TEST_SUITE_P(Cases, CliCase, ::testing::ValuesIn(CaseNames()), [](const auto &info) {
    std::string name = info.param;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

} // namespace
