// velmcrypt killed with SIGKILL at many moments of a large encryption or decryption:
// after every kill the file under its name must be the complete old or the complete
// new contents. Where the kill lands varies; what is checked does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "tests/cli/velmcrypt_runner.h"

namespace {

const std::string kKeyArg = "--key-hex=133457799BBCDFF1";

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (auto &c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// Removes everything in the program directory that a killed run may have left; with
// noneAllowed, finding anything at all is a failure.
void RemoveLeftovers(const VelmcryptCopy &program, const std::set<std::string> &keep,
                     bool noneAllowed = false) {
    for (auto &e : std::filesystem::directory_iterator(program.Dir().Path())) {
        std::string name = e.path().filename().string();
        if (keep.count(name) != 0 || name == "velmcrypt" || name.rfind("lib", 0) == 0 ||
            name == "RODURADA.LOG")
            continue;
        EXPECT_FALSE(noneAllowed) << "left behind: " << name;
        EXPECT_NE(name.find(".$"), std::string::npos)
            << "only temporary files may be left: " << name;
        std::filesystem::remove(e.path());
    }
}

// Starts velmcrypt with args, sends it signal after delay microseconds and waits for
// its end (its wait status in *waitStatus). False when it could not be started.
bool RunAndSignal(const VelmcryptCopy &program, const std::vector<std::string> &args,
                  long long delay, int signal, int *waitStatus = nullptr) {
    int outFd, errFd;
    pid_t pid = program.StartPiped(args, {}, outFd, errFd);
    if (pid <= 0)
        return false;
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(pid, signal);
    int ws;
    ::waitpid(pid, &ws, 0);
    ::close(outFd), ::close(errFd);
    if (waitStatus)
        *waitStatus = ws;
    return true;
}

// Random moments within one encryption of the file at path, which holds plain and is
// given back its plain contents afterwards.
class MomentsOfARun {
  public:
    MomentsOfARun(const VelmcryptCopy &program, const std::string &path, bool sealed, unsigned seed)
        : random_(seed) {
        auto start = std::chrono::steady_clock::now();
        std::vector<std::string> encrypt = {"encrypt", kKeyArg, path};
        if (sealed)
            encrypt.insert(encrypt.begin() + 1, "--seal");
        EXPECT_EQ(program.Run(encrypt).status, 0);
        const auto span = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(program.Run({"decrypt", "--no-seal-check", kKeyArg, path}).status, 0);
        pick_ = std::uniform_int_distribution<long long>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(span).count());
    }
    // Microseconds after the start.
    long long Next() { return pick_(random_); }

  private:
    std::mt19937 random_;
    std::uniform_int_distribution<long long> pick_;
};

// A program directory with one large file, LARGE.DAT, holding plain (8 MiB unless a
// test writes another size).
struct KillTest : ::testing::Test {
    VelmcryptCopy program;
    const std::string path = program / "LARGE.DAT";
    std::string plain = Pattern(8u << 20);
    KillTest() { WriteFile(path, plain); }
};

TEST_F(KillTest, AKilledRunLeavesTheOldOrTheNewContents) {
    plain = Pattern(16u << 20);
    WriteFile(path, plain);

    // One whole run of each kind gives the encrypted contents and the time range to aim at.
    auto timed = [&](const std::vector<std::string> &args) {
        auto start = std::chrono::steady_clock::now();
        CliResult r = program.Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return std::chrono::steady_clock::now() - start;
    };
    const auto encryptTime = timed({"encrypt", "--seal", kKeyArg, path});
    const std::string encrypted = ReadFile(path);
    const auto decryptTime = timed({"decrypt", kKeyArg, path});
    ASSERT_EQ(ReadFile(path), plain);

    std::mt19937 random(20261222);
    int oldSeen = 0, newSeen = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const bool encrypting = round % 2 == 0;
        const std::string &before = encrypting ? plain : encrypted;
        const std::string &after = encrypting ? encrypted : plain;
        if (ReadFile(path) != before)
            WriteFile(path, before);
        auto span = (encrypting ? encryptTime : decryptTime) * 6 / 5;
        std::uniform_int_distribution<long long> pick(
            0, std::chrono::duration_cast<std::chrono::microseconds>(span).count());

        const std::vector<std::string> args =
            encrypting ? std::vector<std::string>{"encrypt", "--seal", kKeyArg, path}
                       : std::vector<std::string>{"decrypt", kKeyArg, path};
        ASSERT_TRUE(RunAndSignal(program, args, pick(random), SIGKILL));

        const std::string now = ReadFile(path);
        if (now == before) {
            ++oldSeen;
        } else if (encrypting) {
            // The new encrypted file carries a fresh initial value; it must decrypt to the
            // original.
            ASSERT_EQ(now.size(), encrypted.size());
            CliResult r = program.Run({"decrypt", kKeyArg, path});
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(ReadFile(path), plain);
            ++newSeen;
        } else {
            ASSERT_TRUE(now == after) << "neither the old nor the new contents";
            ++newSeen;
        }
        RemoveLeftovers(program, {"LARGE.DAT"});
    }
    std::printf("kills: %d left the old contents, %d the new\n", oldSeen, newSeen);
}

} // namespace

namespace {

// SIGINT, SIGTERM and SIGHUP wait until the file is finished: the run then ends by the
// signal, and nothing but the file, old or complete new, is left.
TEST_F(KillTest, AnInterruptWaitsUntilTheFileIsDone) {
    MomentsOfARun moments(program, path, false, 7);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(
            RunAndSignal(program, {"encrypt", kKeyArg, path}, moments.Next(), signals[round % 3]));
        RemoveLeftovers(program, {"LARGE.DAT"}, true);
        if (ReadFile(path) != plain) {
            CliResult r = program.Run({"decrypt", "--no-seal-check", kKeyArg, path});
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(ReadFile(path), plain);
        }
    }
}

} // namespace

namespace {

// An interrupt during the seal check of a file whose seal does not match waits for the
// answer of --on-seal-error: the empty output file the question keeps never stays.
TEST_F(KillTest, AnInterruptDuringTheSealQuestionLeavesNoOutputFile) {
    ASSERT_EQ(program.Run({"encrypt", "--seal", kKeyArg, path}).status, 0);
    std::string tampered = ReadFile(path);
    tampered.back() = static_cast<char>(tampered.back() ^ 1);
    ::chmod(path.c_str(), 0600);
    WriteFile(path, tampered);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(program.Run({"decrypt", "--on-seal-error=keep", kKeyArg, path}).status, 150);
    const auto span = std::chrono::steady_clock::now() - start;
    RemoveLeftovers(program, {"LARGE.DAT"}, true);

    std::mt19937 random(11);
    std::uniform_int_distribution<long long> pick(
        0, std::chrono::duration_cast<std::chrono::microseconds>(span).count());
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const bool decryptAnyway = round % 2 == 1;
        if (ReadFile(path) != tampered) {
            ::chmod(path.c_str(), 0600);
            WriteFile(path, tampered);
        }
        const char *answer = decryptAnyway ? "--on-seal-error=decrypt" : "--on-seal-error=keep";
        ASSERT_TRUE(RunAndSignal(program, {"decrypt", answer, kKeyArg, path}, pick(random),
                                 signals[round % 3]));
        RemoveLeftovers(program, {"LARGE.DAT"}, true);
        const std::string now = ReadFile(path);
        if (decryptAnyway && now != tampered)
            ASSERT_EQ(now.size(), plain.size());
        else
            ASSERT_TRUE(now == tampered);
    }
}

} // namespace

namespace {

// SIGQUIT waits like the other interrupts, and the run that it ends writes no core, even
// where cores are allowed: its memory holds the keys.
TEST_F(KillTest, AQuitSignalLeavesNoTemporaryFileAndNoCore) {
    MomentsOfARun moments(program, path, false, 3);

    // A core would be written into the current folder: the program directory here.
    struct rlimit savedLimit;
    ::getrlimit(RLIMIT_CORE, &savedLimit);
    struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_CORE, &unlimited) != 0)
        unlimited.rlim_cur = savedLimit.rlim_max, ::setrlimit(RLIMIT_CORE, &unlimited);
    const std::filesystem::path savedFolder = std::filesystem::current_path();
    std::filesystem::current_path(program.Dir().Path());

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int ws = 0;
        ASSERT_TRUE(
            RunAndSignal(program, {"encrypt", kKeyArg, path}, moments.Next(), SIGQUIT, &ws));
        EXPECT_TRUE((WIFSIGNALED(ws) && WTERMSIG(ws) == SIGQUIT) ||
                    (WIFEXITED(ws) && WEXITSTATUS(ws) == 0))
            << "status " << ws;
        EXPECT_FALSE(WIFSIGNALED(ws) && WCOREDUMP(ws)) << "a core was written";
        RemoveLeftovers(program, {"LARGE.DAT"}, true);
        if (ReadFile(path) != plain) {
            CliResult r = program.Run({"decrypt", "--no-seal-check", kKeyArg, path});
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(ReadFile(path), plain);
        }
    }
    std::filesystem::current_path(savedFolder);
    ::setrlimit(RLIMIT_CORE, &savedLimit);
}

std::size_t CountLines(const std::string &text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A file finished when the interrupt came has its log line: the line is written before
// the held signal ends the run.
TEST_F(KillTest, AnInterruptedRunLogsTheFileItFinished) {
    const std::string log = program / "RODURADA.LOG";
    MomentsOfARun moments(program, path, true, 5);
    int finished = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string before = ReadFile(path);
        const bool encrypting = before == plain;
        const std::size_t lines = CountLines(ReadFile(log));
        const std::vector<std::string> args =
            encrypting ? std::vector<std::string>{"encrypt", "--seal", kKeyArg, path}
                       : std::vector<std::string>{"decrypt", kKeyArg, path};
        ASSERT_TRUE(RunAndSignal(program, args, moments.Next(), SIGTERM));
        RemoveLeftovers(program, {"LARGE.DAT"}, true);
        const bool done = ReadFile(path) != before;
        finished += done;
        EXPECT_EQ(CountLines(ReadFile(log)), lines + (done ? 1 : 0))
            << (done ? "a finished file without its log line" : "a log line for a kept file");
    }
    std::printf("interrupted runs: %d finished their file\n", finished);
}

// A group of small files run four at once, killed or interrupted at random moments:
// each file holds its complete old or new contents, an interrupt leaves nothing behind
// and a log line for exactly the files it finished, in the order given.
TEST_F(KillTest, AGroupRunFourAtOnceLeavesEachFileOldOrNew) {
    std::vector<std::string> paths;
    std::vector<std::string> plains;
    std::set<std::string> names = {"LARGE.DAT"};
    for (int i = 0; i < 12; ++i) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "F%d.DAT", i);
        const std::string name = buffer;
        names.insert(name);
        paths.push_back(program / name);
        plains.push_back(Pattern(256u << 10).substr(0, (256u << 10) - 17 * i));
        WriteFile(paths.back(), plains.back());
    }
    auto args = [&](bool encrypting) {
        std::vector<std::string> a = encrypting
                                         ? std::vector<std::string>{"encrypt", "--seal", "-j", "4"}
                                         : std::vector<std::string>{"decrypt", "-j", "4"};
        a.push_back(kKeyArg);
        a.insert(a.end(), paths.begin(), paths.end());
        return a;
    };
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(program.Run(args(true)).status, 0);
    const auto span = std::chrono::steady_clock::now() - start;
    std::vector<std::string> encrypted;
    for (const std::string &p : paths)
        encrypted.push_back(ReadFile(p));
    ASSERT_EQ(program.Run(args(false)).status, 0);

    const std::string log = program / "RODURADA.LOG";
    std::mt19937 random(1222);
    std::uniform_int_distribution<long long> pick(
        0, std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 6 / 5);
    int partial = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        const bool encrypting = round % 2 == 0;
        const int signal = round % 4 < 2 ? SIGKILL : SIGTERM;
        for (std::size_t i = 0; i < paths.size(); ++i)
            WriteFile(paths[i], encrypting ? plains[i] : encrypted[i]);
        const std::size_t lines = CountLines(ReadFile(log));
        ASSERT_TRUE(RunAndSignal(program, args(encrypting), pick(random), signal));
        std::size_t done = 0;
        bool gap = false, outOfOrder = false;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string now = ReadFile(paths[i]);
            const std::string &before = encrypting ? plains[i] : encrypted[i];
            if (now == before) {
                gap = true;
                continue;
            }
            if (encrypting)
                ASSERT_EQ(now.size(), encrypted[i].size()) << "neither old nor new: " << i;
            else
                ASSERT_TRUE(now == plains[i]) << "neither old nor new: " << i;
            ++done;
            outOfOrder = outOfOrder || gap;
        }
        partial += done > 0 && done < paths.size();
        if (signal == SIGTERM) {
            RemoveLeftovers(program, names, true);
            EXPECT_FALSE(outOfOrder) << "an interrupt finishes the files begun, in order";
            EXPECT_EQ(CountLines(ReadFile(log)), lines + done);
        } else {
            RemoveLeftovers(program, names);
        }
    }
    std::printf("group runs: %d of 24 ended with some files done and some not\n", partial);
}

} // namespace
