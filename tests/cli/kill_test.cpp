// velmcrypt killed with SIGKILL at many moments of a large encryption or decryption:
// after every kill the file under its name must be the complete old or the complete
// new contents. Where the kill lands varies; what is checked does not.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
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
void RemoveLeftovers(const VelmcryptCopy &program, const std::string &keep,
                     bool noneAllowed = false) {
    for (auto &e : std::filesystem::directory_iterator(program.Dir().Path())) {
        std::string name = e.path().filename().string();
        if (name == keep || name == "velmcrypt" || name.rfind("lib", 0) == 0 ||
            name == "RODURADA.LOG")
            continue;
        EXPECT_FALSE(noneAllowed) << "left behind: " << name;
        EXPECT_NE(name.find(".$"), std::string::npos)
            << "only temporary files may be left: " << name;
        std::filesystem::remove(e.path());
    }
}

// Starts velmcrypt with args, sends it signal after delay microseconds and waits for
// its end. False when it could not be started.
bool RunAndSignal(const VelmcryptCopy &program, const std::vector<std::string> &args,
                  long long delay, int signal) {
    int outFd, errFd;
    pid_t pid = program.StartPiped(args, {}, outFd, errFd);
    if (pid <= 0)
        return false;
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(pid, signal);
    int ws;
    ::waitpid(pid, &ws, 0);
    ::close(outFd), ::close(errFd);
    return true;
}

TEST(KillTest, AKilledRunLeavesTheOldOrTheNewContents) {
    VelmcryptCopy program;
    const std::string path = program / "LARGE.DAT";
    const std::string plain = Pattern(16u << 20);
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
        RemoveLeftovers(program, "LARGE.DAT");
    }
    std::printf("kills: %d left the old contents, %d the new\n", oldSeen, newSeen);
}

} // namespace

namespace {

// SIGINT, SIGTERM and SIGHUP wait until the file is finished: the run then ends by the
// signal, and nothing but the file, old or complete new, is left.
TEST(KillTest, AnInterruptWaitsUntilTheFileIsDone) {
    VelmcryptCopy program;
    const std::string path = program / "LARGE.DAT";
    const std::string plain = Pattern(8u << 20);
    WriteFile(path, plain);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(program.Run({"encrypt", kKeyArg, path}).status, 0);
    const auto span = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(program.Run({"decrypt", "--no-seal-check", kKeyArg, path}).status, 0);

    std::mt19937 random(7);
    std::uniform_int_distribution<long long> pick(
        0, std::chrono::duration_cast<std::chrono::microseconds>(span).count());
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(
            RunAndSignal(program, {"encrypt", kKeyArg, path}, pick(random), signals[round % 3]));
        RemoveLeftovers(program, "LARGE.DAT", true);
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
TEST(KillTest, AnInterruptDuringTheSealQuestionLeavesNoOutputFile) {
    VelmcryptCopy program;
    const std::string path = program / "LARGE.DAT";
    const std::string plain = Pattern(8u << 20);
    WriteFile(path, plain);
    ASSERT_EQ(program.Run({"encrypt", "--seal", kKeyArg, path}).status, 0);
    std::string tampered = ReadFile(path);
    tampered.back() = static_cast<char>(tampered.back() ^ 1);
    ::chmod(path.c_str(), 0600);
    WriteFile(path, tampered);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(program.Run({"decrypt", "--on-seal-error=keep", kKeyArg, path}).status, 150);
    const auto span = std::chrono::steady_clock::now() - start;
    RemoveLeftovers(program, "LARGE.DAT", true);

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
        RemoveLeftovers(program, "LARGE.DAT", true);
        const std::string now = ReadFile(path);
        if (decryptAnyway && now != tampered)
            ASSERT_EQ(now.size(), plain.size());
        else
            ASSERT_TRUE(now == tampered);
    }
}

} // namespace
