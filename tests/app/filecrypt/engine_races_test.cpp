// Two runs at once and files that change at the last moment: every file ends as its old
// or its complete new contents, a run that reports 0 did its work, and a change made by
// somebody else is never wiped.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/temp_names.h"
#include "platform/dos/fault_file_system.h"
#include "tests/app/filecrypt/engine_fixture.h"

namespace {

using namespace engine_test;
using dos::FileOp;

// A run of the engine in a process of its own, with the task number every run of the
// test shares. It stops just before it puts its output under the file's name (the first
// rename or swap) and says so; Release lets it go on.
class PausedRun {
  public:
    PausedRun(std::function<int()> run, bool unnamedFiles) {
        int report[2], go[2];
        if (::pipe(report) != 0 || ::pipe(go) != 0)
            std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            ::close(go[1]);
            SetTaskNumber(0x42);
            dos::ScopedFaultFs fs;
            if (!unnamedFiles)
                fs->RefuseUnnamedFiles();
            fs->RunBeforeNth(FileOp::Rename, 1, [&] {
                char c = 'P';
                char answer;
                if (::write(report[1], &c, 1) != 1 || ::read(go[0], &answer, 1) != 1)
                    ::_exit(99);
            });
            ::_exit(run());
        }
        // The read end of go stays open here too, so that releasing a run that has
        // already ended is no broken pipe.
        ::close(report[1]);
        report_ = report[0];
        goRead_ = go[0];
        go_ = go[1];
    }
    ~PausedRun() {
        Release();
        Wait();
        ::close(report_);
        ::close(goRead_);
    }

    // True once the run stands before its rename; false when it ended before (or hangs
    // longer than a test may wait).
    bool Paused() {
        struct pollfd p = {report_, POLLIN, 0};
        char c;
        return ::poll(&p, 1, 20000) == 1 && ::read(report_, &c, 1) == 1;
    }
    void Release() {
        if (go_ >= 0) {
            char c = 'G';
            [[maybe_unused]] ssize_t n = ::write(go_, &c, 1);
            ::close(go_);
            go_ = -1;
        }
    }
    // The run's result code.
    int Wait() {
        if (pid_ > 0) {
            int ws = 0;
            ::waitpid(pid_, &ws, 0);
            result_ = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
            pid_ = -1;
        }
        return result_;
    }

  private:
    pid_t pid_ = -1;
    int report_ = -1, go_ = -1, goRead_ = -1;
    int result_ = -1;
};

int Encrypt(const std::string &path) {
    return EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE);
}

// The file holds plain, or its complete encryption under kKey.
void ExpectOldOrNew(const std::string &path, const std::string &plain, int result) {
    if (result != CRYPT_OK) {
        EXPECT_TRUE(ReadFile(path) == plain) << path << ": refused, so unchanged";
        return;
    }
    ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK) << path;
    EXPECT_TRUE(ReadFile(path) == plain) << path << ": reported done, so encrypted";
}

struct TwoRuns : ::testing::TestWithParam<bool> {
    TempDir dir;
};

// A second run on a file that another run is processing gets 120 at once and touches
// nothing; the first run finishes its work.
TEST_P(TwoRuns, OnOneFileTheSecondIsRefusedAtOnce) {
    const std::string path = dir / "a.txt", plain = Pattern(100000, 1);
    WriteFile(path, plain);
    PausedRun first([&] { return Encrypt(path); }, GetParam());
    ASSERT_TRUE(first.Paused());
    const FileState during = StateOf(path);
    const std::set<std::string> names = NamesIn(dir.Path());

    PausedRun second([&] { return Encrypt(path); }, GetParam());
    const bool secondPaused = second.Paused();
    EXPECT_FALSE(secondPaused) << "the second run must not get as far as its rename";
    if (!secondPaused) {
        EXPECT_EQ(second.Wait(), CRYPT_READ_ERROR);
        EXPECT_TRUE(StateOf(path) == during);
        EXPECT_EQ(NamesIn(dir.Path()), names);
    }

    first.Release();
    const int r = first.Wait();
    second.Release();
    second.Wait();
    EXPECT_EQ(r, CRYPT_OK);
    ExpectOldOrNew(path, plain, r);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"a.txt"});
}

// a.txt and a.doc share their temporary names: each run takes a name nobody holds, and
// both finish with their own file.
TEST_P(TwoRuns, OnTwoFilesWithOneTemporaryNameBothFinish) {
    const std::string txt = dir / "a.txt", doc = dir / "a.doc";
    const std::string txtPlain = Pattern(100000, 2), docPlain = Pattern(90000, 3);
    WriteFile(txt, txtPlain);
    WriteFile(doc, docPlain);
    PausedRun first([&] { return Encrypt(txt); }, GetParam());
    ASSERT_TRUE(first.Paused());
    PausedRun second([&] { return Encrypt(doc); }, GetParam());
    const bool secondPaused = second.Paused();
    first.Release();
    const int r1 = first.Wait();
    if (secondPaused)
        second.Release();
    const int r2 = second.Wait();
    EXPECT_EQ(r1, CRYPT_OK);
    EXPECT_EQ(r2, CRYPT_OK);
    ExpectOldOrNew(txt, txtPlain, r1);
    ExpectOldOrNew(doc, docPlain, r2);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"a.doc", "a.txt"}));
}

INSTANTIATE_TEST_SUITE_P(OutputFiles, TwoRuns, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Unnamed" : "Named"; });

// The original changed after it was read and synced, at the last moment before its
// name goes to the output: the run gives 120, and the change stays.
TEST_F(EngineFixture, AChangeJustBeforeTheSwapIsKept) {
    const std::string plain = Pattern(50000, 4);
    struct Change {
        const char *what;
        std::function<void(const std::string &)> make;
        std::string after;
    };
    const Change changes[] = {
        {"append",
         [](const std::string &p) {
             std::FILE *f = std::fopen(p.c_str(), "ab");
             std::fputs("appended", f);
             std::fclose(f);
         },
         plain + "appended"},
        {"truncate", [](const std::string &p) { ::truncate(p.c_str(), 1000); },
         plain.substr(0, 1000)},
        {"rewrite in place",
         [&](const std::string &p) {
             std::FILE *f = std::fopen(p.c_str(), "r+b");
             std::fputs("REWRITTEN", f);
             std::fclose(f);
         },
         "REWRITTEN" + plain.substr(9)},
    };
    for (bool swapNames : {true, false}) {
        for (const Change &c : changes) {
            SCOPED_TRACE(std::string(c.what) + (swapNames ? ", names swapped" : ", renamed over"));
            MakeFile(plain);
            dos::ScopedFaultFs fs;
            if (!swapNames)
                fs->FailNth(FileOp::Rename, 1, EINVAL);
            fs->RunBeforeNth(FileOp::Rename, 1, [&] { c.make(path); });
            EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_READ_ERROR);
            EXPECT_TRUE(ReadFile(path) == c.after) << "the change is lost";
            EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
        }
    }
}

TEST_F(EngineFixture, AChangeToAnEncryptedFileJustBeforeTheSwapIsKept) {
    MakeFile(Pattern(50000, 5));
    ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    const std::string encrypted = ReadFile(path);
    for (bool swapNames : {true, false}) {
        SCOPED_TRACE(swapNames ? "names swapped" : "renamed over");
        WriteFile(path, encrypted);
        dos::ScopedFaultFs fs;
        if (!swapNames)
            fs->FailNth(FileOp::Rename, 1, EINVAL);
        fs->RunBeforeNth(FileOp::Rename, 1, [&] {
            std::FILE *f = std::fopen(path.c_str(), "ab");
            std::fputs("appended", f);
            std::fclose(f);
        });
        EXPECT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_READ_ERROR);
        EXPECT_TRUE(ReadFile(path) == encrypted + "appended") << "the change is lost";
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

} // namespace
