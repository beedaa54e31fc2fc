// Files of one folder replaced as one group: a fault at every file-system call of the
// group's steps, a kill before every one of them, and files that another program changes
// while they wait or while the group runs. Each name holds the complete old or new
// contents of its file throughout, a file whose outcome is 0 is done, every other one is
// as it was, and a temporary name left by a kill holds a complete copy of its file's old
// or new contents, never the only one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/file_replace.h"
#include "platform/dos/fault_file_system.h"
#include "tests/app/filecrypt/engine_fixture.h"

namespace {

using namespace engine_test;
using dos::FileOp;

// The outcomes a failing call of each kind gives the file it hits in a replacement of
// one file; 0 where the replacement goes on (a wipe, an unlink or the last folder fsync
// that fails is not reported).
const std::map<FileOp, std::set<int>> kOneByOne = {
    {FileOp::Open, {CRYPT_OK, CRYPT_WRITE_ERROR}},
    {FileOp::Write, {CRYPT_OK}},
    {FileOp::Seek, {CRYPT_OK}},
    {FileOp::Fsync, {CRYPT_OK, CRYPT_WRITE_ERROR}},
    {FileOp::Close, {CRYPT_OK, CRYPT_WRITE_ERROR}},
    {FileOp::Rename, {CRYPT_WRITE_ERROR}},
    {FileOp::Unlink, {CRYPT_OK}},
    {FileOp::Chmod, {CRYPT_OK}},
    {FileOp::Stat, {CRYPT_OK, CRYPT_READ_ERROR}},
    {FileOp::Link, {CRYPT_WRITE_ERROR}},
};

// A folder of five small files, their plain contents, and the encrypted contents
// they are given for a decryption.
struct GroupReplace : ::testing::Test {
    TempDir dir;
    std::vector<std::string> paths;
    std::vector<std::string> plains;
    std::vector<std::string> encrypted;

    GroupReplace() {
        for (int i = 0; i < 5; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "G%d.TXT", i);
            paths.push_back(dir / name);
            plains.push_back(Pattern(2000 + 700 * static_cast<std::size_t>(i), 30 + i));
            WriteFile(paths.back(), plains.back());
            EXPECT_EQ(EncryptOneFile(paths.back(), kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
            encrypted.push_back(ReadFile(paths.back()));
        }
    }
    const std::vector<std::string> &Before(bool encrypting) const {
        return encrypting ? plains : encrypted;
    }
    // Every file back to its contents before an encryption or a decryption, and only
    // the files in the folder.
    void Restore(bool encrypting) {
        for (const auto &e : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove(e.path());
        for (std::size_t i = 0; i < paths.size(); ++i)
            WriteFile(paths[i], Before(encrypting)[i]);
    }
    // Each file run up to its replacement.
    std::vector<Replacement> Stage(bool encrypting) {
        std::vector<Replacement> staged;
        for (const std::string &path : paths) {
            std::optional<Replacement> one;
            const int r = encrypting ? EncryptOneFileStaged(path, kKey, true, CIPHER_SOFTWARE, one)
                                     : DecryptOneFileStaged(path, kKey, true, CIPHER_SOFTWARE, one);
            EXPECT_EQ(r, CRYPT_OK);
            EXPECT_TRUE(one.has_value());
            if (one)
                staged.push_back(std::move(*one));
        }
        return staged;
    }
    static std::vector<int> Replace(std::vector<Replacement> &staged) {
        std::vector<Replacement *> group;
        for (Replacement &r : staged)
            group.push_back(&r);
        std::vector<int> outcomes(group.size(), -1);
        ReplaceGroup(group, outcomes);
        return outcomes;
    }
    // A run without faults, which replaces every file: how many calls of each of ops
    // the group's steps make.
    template <std::size_t N>
    std::map<FileOp, int> CountCalls(bool encrypting, const FileOp (&ops)[N]) {
        Restore(encrypting);
        std::vector<Replacement> staged = Stage(encrypting);
        dos::ScopedFaultFs fs;
        EXPECT_EQ(Replace(staged), std::vector<int>(paths.size(), CRYPT_OK));
        std::map<FileOp, int> calls;
        for (FileOp op : ops)
            calls[op] = fs->Calls(op);
        return calls;
    }
    // True when bytes are the complete encryption of file i's plain contents.
    bool EncryptionOf(std::size_t i, const std::string &bytes) {
        TempDir scratch;
        const std::string copy = scratch / "COPY.DAT";
        WriteFile(copy, bytes);
        return DecryptOneFile(copy, kKey, true, CIPHER_SOFTWARE) == CRYPT_OK &&
               ReadFile(copy) == plains[i];
    }
    // Whether file i, or a copy of it, holds its complete contents after the run.
    bool IsNew(std::size_t i, bool encrypting, const std::string &bytes) {
        return encrypting ? EncryptionOf(i, bytes) : bytes == plains[i];
    }
    std::set<std::string> FileNames() const {
        std::set<std::string> names;
        for (const std::string &p : paths)
            names.insert(p.substr(p.rfind('/') + 1));
        return names;
    }
};

TEST_F(GroupReplace, EveryFailingCallLeavesEachFileOldOrNewWithItsOneByOneCode) {
    const FileOp ops[] = {FileOp::Open,  FileOp::Write,  FileOp::Seek,   FileOp::Fsync,
                          FileOp::Close, FileOp::Rename, FileOp::Unlink, FileOp::Chmod,
                          FileOp::Stat,  FileOp::Link};
    for (const bool encrypting : {true, false}) {
        SCOPED_TRACE(encrypting ? "encrypt" : "decrypt");
        const std::map<FileOp, int> calls = CountCalls(encrypting, ops);
        ASSERT_GT(calls.at(FileOp::Rename), 0);
        for (FileOp op : ops) {
            for (int n = 1; n <= calls.at(op); ++n) {
                SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << " #" << n);
                Restore(encrypting);
                std::vector<Replacement> staged = Stage(encrypting);
                std::vector<int> outcomes;
                {
                    dos::ScopedFaultFs fs;
                    fs->FailNth(op, n, EIO);
                    outcomes = Replace(staged);
                    ASSERT_TRUE(fs->Fired());
                }
                staged.clear();
                std::size_t failed = 0;
                for (std::size_t i = 0; i < paths.size(); ++i) {
                    const std::string now = ReadFile(paths[i]);
                    if (outcomes[i] == CRYPT_OK) {
                        EXPECT_TRUE(IsNew(i, encrypting, now)) << i << " reported done";
                    } else {
                        ++failed;
                        EXPECT_TRUE(kOneByOne.at(op).count(outcomes[i]))
                            << i << ": " << outcomes[i];
                        EXPECT_TRUE(now == Before(encrypting)[i]) << i << " changed";
                    }
                }
                if (!kOneByOne.at(op).count(CRYPT_OK)) {
                    EXPECT_EQ(failed, 1u) << "the file the call was for fails";
                }
                // One call hits one file; only the folder's first fsync (or its open)
                // hits the whole group, which is swapped back.
                if (failed > 1) {
                    EXPECT_TRUE(op == FileOp::Open || op == FileOp::Fsync || op == FileOp::Close);
                    EXPECT_EQ(outcomes, std::vector<int>(paths.size(), CRYPT_WRITE_ERROR));
                }
                std::set<std::string> names = NamesIn(dir.Path());
                if (op == FileOp::Unlink)
                    EXPECT_LE(names.size(), paths.size() + 1) << "one name left at most";
                else
                    EXPECT_EQ(names, FileNames());
            }
        }
    }
}

// The first fsync of the group is the folder's, after every exchange: when it fails,
// every file is swapped back and reports a write error of its own.
TEST_F(GroupReplace, AFailingFolderSyncSwapsTheWholeGroupBack) {
    Restore(true);
    std::vector<Replacement> staged = Stage(true);
    std::vector<int> outcomes;
    {
        dos::ScopedFaultFs fs;
        fs->FailNth(FileOp::Fsync, 1, EIO);
        outcomes = Replace(staged);
        EXPECT_EQ(fs->Calls(FileOp::Rename), 2 * static_cast<int>(paths.size()));
        EXPECT_EQ(fs->Calls(FileOp::Write), 0) << "nothing wiped";
    }
    staged.clear();
    EXPECT_EQ(outcomes, std::vector<int>(paths.size(), CRYPT_WRITE_ERROR));
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(ReadFile(paths[i]) == plains[i]) << i;
    EXPECT_EQ(NamesIn(dir.Path()), FileNames());
}

// A kill before any call of the group's steps: each name holds its file's complete old
// or new contents, and a temporary name left behind holds a complete copy of one of
// them, or old contents already wiped.
TEST_F(GroupReplace, AKillAtAnyPointLeavesEachFileOldOrNew) {
    const FileOp ops[] = {FileOp::Open,   FileOp::Write,  FileOp::Fsync, FileOp::Close,
                          FileOp::Rename, FileOp::Unlink, FileOp::Stat,  FileOp::Link};
    for (const bool encrypting : {true, false}) {
        SCOPED_TRACE(encrypting ? "encrypt" : "decrypt");
        const std::map<FileOp, int> calls = CountCalls(encrypting, ops);
        int killed = 0;
        for (FileOp op : ops) {
            for (int n = 1; n <= calls.at(op); ++n) {
                SCOPED_TRACE(testing::Message()
                             << "kill before op " << static_cast<int>(op) << " #" << n);
                Restore(encrypting);
                const pid_t pid = ::fork();
                if (pid == 0) {
                    std::vector<Replacement> staged = Stage(encrypting);
                    dos::ScopedFaultFs fs;
                    fs->RunBeforeNth(op, n, [] { ::raise(SIGKILL); });
                    Replace(staged);
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
                ++killed;
                for (std::size_t i = 0; i < paths.size(); ++i) {
                    const std::string now = ReadFile(paths[i]);
                    EXPECT_TRUE(now == Before(encrypting)[i] || IsNew(i, encrypting, now))
                        << "neither old nor new: " << i;
                }
                for (const std::string &name : NamesIn(dir.Path())) {
                    if (FileNames().count(name))
                        continue;
                    // G<i>.$NN belongs to G<i>.TXT.
                    ASSERT_EQ(name.rfind("G", 0), 0u) << name;
                    ASSERT_NE(name.find(".$"), std::string::npos) << name;
                    const std::size_t i = std::stoul(name.substr(1, name.find('.') - 1));
                    // Or the old contents already overwritten with zeros.
                    const std::string left = ReadFile(dir / name);
                    const std::string &old = Before(encrypting)[i];
                    EXPECT_TRUE(left == old || IsNew(i, encrypting, left) ||
                                (encrypting && left == std::string(old.size(), '\0')))
                        << name << " holds neither old nor new contents";
                }
            }
        }
        EXPECT_GT(killed, 20);
    }
}

// A file changed by another program while it waits for its group, or in the group just
// before its names are exchanged, keeps the change and reports 120; the others of the
// group are done.
TEST_F(GroupReplace, AFileChangedMeanwhileKeepsTheChangeAndTheOthersAreDone) {
    const std::string change = "changed by another program";
    auto changeFile = [&] {
        std::filesystem::permissions(paths[2], std::filesystem::perms::owner_all);
        WriteFile(paths[2], change);
    };
    for (const bool inTheGroup : {false, true}) {
        SCOPED_TRACE(inTheGroup ? "in the group" : "while waiting");
        Restore(true);
        std::vector<Replacement> staged = Stage(true);
        std::vector<int> outcomes;
        {
            dos::ScopedFaultFs fs;
            if (inTheGroup)
                fs->RunBeforeNth(FileOp::Link, 3, changeFile); // the third file's naming
            else
                changeFile();
            outcomes = Replace(staged);
        }
        staged.clear();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (i == 2) {
                EXPECT_EQ(outcomes[i], CRYPT_READ_ERROR);
                EXPECT_EQ(ReadFile(paths[i]), change);
            } else {
                EXPECT_EQ(outcomes[i], CRYPT_OK) << i;
                EXPECT_TRUE(EncryptionOf(i, ReadFile(paths[i]))) << i;
            }
        }
        EXPECT_EQ(NamesIn(dir.Path()), FileNames());
    }
}

} // namespace
