// Every file-system call of each operation fails in turn (EIO, ENOSPC, or a short
// write). Afterwards the file must be either exactly as before (bytes, mode, time) or
// completely done, no temporary file may be left, and the result code must be one that
// the failing kind of call can give.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "platform/dos/fault_file_system.h"
#include "tests/app/filecrypt/engine_fixture.h"

namespace {

using namespace engine_test;
using dos::FileOp;

// Result codes a failing call of each kind may lead to; 0 where the engine may go on.
const std::map<FileOp, std::set<int>> kAllowed = {
    {FileOp::Open, {CRYPT_READ_ERROR, CRYPT_WRITE_ERROR, CRYPT_OK}},
    {FileOp::Read, {CRYPT_BAD_HEADER, CRYPT_READ_ERROR}},
    {FileOp::Write, {CRYPT_WRITE_ERROR, CRYPT_OK}},
    {FileOp::Seek, {CRYPT_READ_ERROR, CRYPT_WRITE_ERROR, CRYPT_OK}},
    {FileOp::Fsync, {CRYPT_WRITE_ERROR, CRYPT_OK}},
    {FileOp::Close, {CRYPT_WRITE_ERROR, CRYPT_OK}},
    {FileOp::Rename, {CRYPT_WRITE_ERROR}},
    {FileOp::Unlink, {CRYPT_OK}},
    {FileOp::Chmod, {CRYPT_WRITE_ERROR, CRYPT_OK}},
    {FileOp::Chown, {CRYPT_OK}},
    {FileOp::Stat, {CRYPT_READ_ERROR, CRYPT_WRITE_ERROR, CRYPT_OK}},
    {FileOp::SetTimes, {CRYPT_WRITE_ERROR}},
    {FileOp::Link, {CRYPT_WRITE_ERROR}},
    {FileOp::Truncate, {CRYPT_WRITE_ERROR}},
    {FileOp::Lock, {CRYPT_READ_ERROR}},
    {FileOp::Xattr, {CRYPT_WRITE_ERROR}},
};

const FileOp kAllOps[] = {FileOp::Open,  FileOp::Read,     FileOp::Write,  FileOp::Seek,
                          FileOp::Fsync, FileOp::Close,    FileOp::Rename, FileOp::Unlink,
                          FileOp::Chmod, FileOp::Chown,    FileOp::Stat,   FileOp::SetTimes,
                          FileOp::Link,  FileOp::Truncate, FileOp::Lock,   FileOp::Xattr};

const char *OpName(FileOp op) {
    static const char *const names[] = {"open",   "read",     "write", "seek",  "fsync", "close",
                                        "rename", "unlink",   "chmod", "chown", "stat",  "times",
                                        "link",   "truncate", "lock",  "xattr"};
    return names[static_cast<int>(op)];
}

struct Scenario {
    const char *name;
    // Puts the file in its state before the operation (through the real file system).
    std::function<void(EngineFiles &)> prepare;
    std::function<int(const std::string &)> run;
    // Checks the file after run returned 0 (or 160).
    std::function<void(EngineFiles &)> expectDone;
};

const std::string kPlain = Pattern(3 * 32768 + 1001, 7);

void MakeEncrypted(EngineFiles &f, bool sealed) {
    f.MakeFile(kPlain, 0640);
    ASSERT_EQ(EncryptOneFile(f.path, kKey, sealed, CIPHER_SOFTWARE), CRYPT_OK);
}

void ExpectDecryptsToPlain(EngineFiles &f) {
    ASSERT_EQ(DecryptOneFile(f.path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(ReadFile(f.path), kPlain);
}

void ExpectPlain(EngineFiles &f) {
    EXPECT_EQ(ReadFile(f.path), kPlain);
}

std::vector<Scenario> Scenarios() {
    auto encrypt = [](bool sealed) {
        return [sealed](const std::string &p) {
            return EncryptOneFile(p, kKey, sealed, CIPHER_SOFTWARE);
        };
    };
    auto decrypt = [](bool check) {
        return [check](const std::string &p) {
            return DecryptOneFile(p, kKey, check, CIPHER_SOFTWARE);
        };
    };
    auto waitingForQuestion = [](EngineFiles &f) {
        MakeEncrypted(f, false);
        ASSERT_EQ(DecryptOneFile(f.path, kKey, true, CIPHER_SOFTWARE), CRYPT_NO_SEAL);
    };
    return {
        {"encrypt", [](EngineFiles &f) { f.MakeFile(kPlain, 0640); }, encrypt(false),
         ExpectDecryptsToPlain},
        {"encrypt sealed", [](EngineFiles &f) { f.MakeFile(kPlain, 0640); }, encrypt(true),
         ExpectDecryptsToPlain},
        {"decrypt", [](EngineFiles &f) { MakeEncrypted(f, true); }, decrypt(false), ExpectPlain},
        {"decrypt with seal check", [](EngineFiles &f) { MakeEncrypted(f, true); }, decrypt(true),
         ExpectPlain},
        {"finish: decrypt anyway", waitingForQuestion,
         [](const std::string &p) { return FinishSealQuestion(p, kKey, true); }, ExpectPlain},
        {"finish: keep", waitingForQuestion,
         [](const std::string &p) { return FinishSealQuestion(p, kKey, false); },
         [](EngineFiles &f) {
             EXPECT_EQ(ReadFile(f.path).size(), 64 + (kPlain.size() + 7) / 8 * 8);
         }},
    };
}

struct Fault {
    FileOp op;
    int n;
    int err; // 0: a short write of 5 bytes
};

class EngineFaults : public ::testing::TestWithParam<int> {};

TEST_P(EngineFaults, EveryFailingCallLeavesTheOriginalOrTheFinishedFile) {
    const Scenario scenario = Scenarios()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(scenario.name);

    // A run without faults counts the calls of each kind.
    std::map<FileOp, int> calls;
    {
        EngineFiles f;
        scenario.prepare(f);
        dos::ScopedFaultFs fs;
        int r = scenario.run(f.path);
        ASSERT_TRUE(r == CRYPT_OK) << r;
        for (FileOp op : kAllOps)
            calls[op] = fs->Calls(op);
    }
    std::vector<Fault> faults;
    for (FileOp op : kAllOps)
        for (int n = 1; n <= calls[op]; ++n) {
            faults.push_back({op, n, EIO});
            faults.push_back({op, n, ENOSPC});
            if (op == FileOp::Write)
                faults.push_back({op, n, 0});
        }
    ASSERT_FALSE(faults.empty());

    for (const Fault &fault : faults) {
        SCOPED_TRACE(std::string(OpName(fault.op)) + " #" + std::to_string(fault.n) + " errno " +
                     std::to_string(fault.err));
        EngineFiles f;
        scenario.prepare(f);
        const FileState before = StateOf(f.path);
        int r;
        {
            dos::ScopedFaultFs fs;
            if (fault.err == 0)
                fs->ShortWriteNth(fault.n, 5);
            else
                fs->FailNth(fault.op, fault.n, fault.err);
            r = scenario.run(f.path);
            ASSERT_TRUE(fs->Fired());
        }
        if (fault.err == 0) {
            EXPECT_EQ(r, CRYPT_OK) << "a short write is written in full";
        } else {
            EXPECT_TRUE(kAllowed.at(fault.op).count(r)) << "result " << r;
        }
        std::set<std::string> names = NamesIn(f.dir.Path());
        if (fault.op == FileOp::Unlink) {
            // The failed call itself may leave one name behind.
            EXPECT_LE(names.size(), 2u);
        } else {
            EXPECT_EQ(names, f.OnlyTheFile());
        }
        if (r == CRYPT_OK) {
            scenario.expectDone(f);
        } else {
            EXPECT_TRUE(StateOf(f.path) == before) << "the original changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, EngineFaults, ::testing::Range(0, 6));

using EngineFault = EngineFixture;

// A few faults pinned to the result code they must give.
TEST_F(EngineFault, AFullDiskDuringTheDataEndsWithAWriteError) {
    MakeFile(kPlain);
    const FileState before = StateOf(path);
    dos::ScopedFaultFs fs;
    fs->FailNth(FileOp::Write, 3, ENOSPC, true);
    EXPECT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_WRITE_ERROR);
    EXPECT_TRUE(StateOf(path) == before);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

TEST_F(EngineFault, TooLittleFreeSpaceIsRefusedBeforeAnythingIsWritten) {
    MakeFile(kPlain);
    const FileState before = StateOf(path);
    dos::ScopedFaultFs fs;
    fs->FakeFreeSpace(4096, 3);
    EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_NO_SPACE);
    EXPECT_EQ(fs->Calls(FileOp::Write), 0);
    EXPECT_TRUE(StateOf(path) == before);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

// The free space must hold the file's whole blocks: exactly that many go ahead, one
// fewer refuses before anything is written, in both directions.
TEST_F(EngineFault, FreeSpaceIsComparedWithTheWholeBlocksOfTheFile) {
    const struct {
        bool decrypt;
        int spareBlocks;
        int code;
    } cases[] = {
        {false, 0, CRYPT_OK},
        {false, -1, CRYPT_NO_SPACE},
        {true, 0, CRYPT_OK},
        {true, -1, CRYPT_NO_SPACE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.decrypt ? "decrypt" : "encrypt") << ", "
                                        << c.spareBlocks << " spare blocks");
        if (c.decrypt)
            MakeEncrypted(*this, false);
        else
            MakeFile(kPlain);
        const FileState before = StateOf(path);
        const auto blocks = static_cast<fsblkcnt_t>(before.bytes.size() / 4096);
        dos::ScopedFaultFs fs;
        fs->FakeFreeSpace(4096, blocks + static_cast<fsblkcnt_t>(c.spareBlocks));
        const int r = c.decrypt ? DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE)
                                : EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE);
        EXPECT_EQ(r, c.code);
        if (c.code == CRYPT_NO_SPACE) {
            EXPECT_EQ(fs->Calls(FileOp::Write), 0);
            EXPECT_TRUE(StateOf(path) == before);
        } else if (c.decrypt) {
            EXPECT_EQ(ReadFile(path), kPlain);
        }
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

// The size of the output this process holds open in folder: a descriptor on a file
// there other than the one processed, named or not (an unnamed one shows as "#N").
std::uintmax_t OpenOutputSize(const std::string &folder, const std::string &processed) {
    for (auto &e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
        if (ec || target.rfind(folder, 0) != 0 || target == processed)
            continue;
        struct stat st;
        if (::stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return static_cast<std::uintmax_t>(st.st_size);
    }
    return 0;
}

// The output is on the disk before it takes the file's name: the first fsync comes once
// the output holds all its bytes, after the last write before the names change.
TEST_F(EngineFault, TheOutputIsSyncedWhenCompleteAndBeforeItTakesTheName) {
    for (bool decrypt : {false, true}) {
        SCOPED_TRACE(decrypt ? "decrypt" : "encrypt sealed");
        const auto run = [&](FileOp op, std::function<void(dos::FaultFileSystem &)> at) {
            if (decrypt)
                MakeEncrypted(*this, true);
            else
                MakeFile(kPlain);
            dos::ScopedFaultFs fs;
            fs->RunBeforeNth(op, 1, [&] { at(*fs); });
            const int r = decrypt ? DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE)
                                  : EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE);
            EXPECT_EQ(r, CRYPT_OK);
        };
        int writesAtSync = -1, renamesAtSync = -1, writesAtRename = -1;
        std::uintmax_t outputSizeAtSync = 0;
        run(FileOp::Fsync, [&](dos::FaultFileSystem &fs) {
            writesAtSync = fs.Calls(FileOp::Write);
            renamesAtSync = fs.Calls(FileOp::Rename);
            outputSizeAtSync = OpenOutputSize(dir.Path(), path);
        });
        EXPECT_EQ(renamesAtSync, 0);
        EXPECT_EQ(outputSizeAtSync, ReadFile(path).size());
        run(FileOp::Rename,
            [&](dos::FaultFileSystem &fs) { writesAtRename = fs.Calls(FileOp::Write); });
        EXPECT_EQ(writesAtSync, writesAtRename);
        EXPECT_GT(writesAtSync, 0);
    }
}

TEST_F(EngineFault, AFailingOutputFsyncOrRenameKeepsTheOriginal) {
    for (FileOp op : {FileOp::Fsync, FileOp::Rename, FileOp::SetTimes, FileOp::Chmod}) {
        SCOPED_TRACE(OpName(op));
        MakeFile(kPlain);
        const FileState before = StateOf(path);
        dos::ScopedFaultFs fs;
        fs->FailNth(op, 1, EIO);
        EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_WRITE_ERROR);
        EXPECT_TRUE(StateOf(path) == before);
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

TEST_F(EngineFault, AFailingDirectoryFsyncPutsTheOriginalBack) {
    MakeFile(kPlain);
    const FileState before = StateOf(path);
    dos::ScopedFaultFs fs;
    fs->FailNth(FileOp::Fsync, 2, EIO); // 1: the output file, 2: its folder
    EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_WRITE_ERROR);
    EXPECT_TRUE(StateOf(path) == before);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

TEST_F(EngineFault, AFileSystemThatCannotSwapNamesStillReplacesTheFile) {
    MakeFile(kPlain);
    dos::ScopedFaultFs fs;
    fs->FailNth(FileOp::Rename, 1, EINVAL);
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(fs->Calls(FileOp::Rename), 2);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    fs->Reset();
    ExpectDecryptsToPlain(*this);
}

TEST_F(EngineFault, AReadErrorInTheDataIsAReadError) {
    MakeFile(kPlain);
    const FileState before = StateOf(path);
    dos::ScopedFaultFs fs;
    fs->FailNth(FileOp::Read, 3, EIO); // 1: the probe, 2: the first chunk
    EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_READ_ERROR);
    EXPECT_TRUE(StateOf(path) == before);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

// A long output is fsynced while it is written. The first of those fsyncs failing is a
// write error, even if a later one reports nothing (the kernel reports an error once), in
// both directions. What a decryption writes to the caller's file, or to a device, is
// never synced.
TEST_F(EngineFault, AFailingEarlySyncOfALongOutputIsAWriteError) {
    const std::string longPlain = Pattern((9u << 20) + 77, 9);
    for (bool decrypt : {false, true}) {
        SCOPED_TRACE(decrypt ? "decrypt" : "encrypt");
        MakeFile(longPlain);
        if (decrypt) {
            ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
        }
        const FileState before = StateOf(path);
        {
            dos::ScopedFaultFs fs;
            fs->FailNth(FileOp::Fsync, 1, EIO); // the first comes after 8 MiB
            const int r = decrypt ? DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE)
                                  : EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE);
            EXPECT_EQ(r, CRYPT_WRITE_ERROR);
        }
        EXPECT_TRUE(StateOf(path) == before);
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
    const std::string callers = dir / "PLAIN.OUT";
    for (const char *to : {"/dev/null", callers.c_str()}) {
        SCOPED_TRACE(to);
        const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(out, 0);
        dos::ScopedFaultFs fs;
        fs->FailNth(FileOp::Fsync, 1, EIO);
        EXPECT_EQ(DecryptOneFileTo(path, kKey, false, CIPHER_SOFTWARE, out), CRYPT_OK);
        EXPECT_EQ(fs->Calls(FileOp::Fsync), 0);
        ::close(out);
    }
    EXPECT_EQ(ReadFile(callers), longPlain);
}

} // namespace
