// Odd names and what a file carries besides its bytes: dots in folder names, names at
// the length limit, files named like temporary files, permissions under every umask,
// extended attributes and ACLs, and a fresh initial value for every encryption.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/temp_names.h"
#include "platform/dos/fault_file_system.h"
#include "tests/app/filecrypt/engine_fixture.h"

namespace {

using namespace engine_test;

void RoundTrip(const std::string &path, const std::string &plain) {
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK) << path;
    ASSERT_NE(ReadFile(path), plain);
    ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK) << path;
    EXPECT_EQ(ReadFile(path), plain) << path;
}

// Files named like the temporary names of their neighbours, in the folder where a cut
// at the last '.' of the whole path would put them, survive.
TEST(OddNames, FilesNamedLikeANeighboursTemporaryFileSurvive) {
    TempDir dir;
    std::filesystem::create_directory(dir / "v1.0");
    WriteFile(dir / "v1.$3C", "not a temporary file");
    WriteFile(dir / "v1.$3D", "nor this one");
    WriteFile(dir / "report.$3D", "a report of its own");
    WriteFile(dir / "v1.0/notes", "notes");
    WriteFile(dir / "report.txt", "report");
    SetTaskNumber(0x3C);
    RoundTrip(dir / "v1.0/notes", "notes");
    RoundTrip(dir / "report.txt", "report");
    SetTaskNumber(-1);
    EXPECT_EQ(ReadFile(dir / "v1.$3C"), "not a temporary file");
    EXPECT_EQ(ReadFile(dir / "v1.$3D"), "nor this one");
    EXPECT_EQ(ReadFile(dir / "report.$3D"), "a report of its own");
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::set<std::string>{"report.$3D", "report.txt", "v1.$3C", "v1.$3D", "v1.0"}));
    EXPECT_EQ(NamesIn(dir / "v1.0"), std::set<std::string>{"notes"});
}

TEST(OddNames, NamesAtTheLengthLimitAreProcessed) {
    TempDir dir;
    const std::string names[] = {std::string(255, 'n'), std::string(253, 'c') + ".c",
                                 std::string(251, 'x') + ".txt"};
    for (const std::string &name : names) {
        SCOPED_TRACE(name.size());
        WriteFile(dir / name, "at the limit");
        RoundTrip(dir / name, "at the limit");
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{name});
        std::filesystem::remove(dir / name);
    }
}

// /…/ro/anna.berg/Makefile, where ro/ does not let the user write: the run needs only
// the file's own folder. Run as an ordinary user, in a process of its own when the test
// runs as root.
TEST(OddNames, ADotlessFileInADottedFolderNeedsOnlyItsOwnFolder) {
    TempDir dir;
    const std::string folder = dir / "ro/anna.berg", path = folder + "/Makefile";
    std::filesystem::create_directories(folder);
    WriteFile(path, "all: velm\n");
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (root) {
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod((dir / "ro").c_str(), 0555), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(98);
        int r = EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE);
        if (r == CRYPT_OK)
            r = DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE);
        ::_exit(r);
    }
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    ASSERT_TRUE(WIFEXITED(ws));
    EXPECT_EQ(WEXITSTATUS(ws), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), "all: velm\n");
    EXPECT_EQ(NamesIn(dir / "ro"), std::set<std::string>{"anna.berg"});
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"Makefile"});
}

// Encryption takes every write bit away; decryption gives back the owner's alone,
// whatever the umask.
TEST_F(EngineFixture, PermissionsThroughEncryptionAndDecryption) {
    const mode_t saved = ::umask(0);
    for (mode_t mask : {0000, 0002, 0022, 0077}) {
        for (mode_t mode : {0600, 0640, 0660, 0644}) {
            SCOPED_TRACE("umask " + std::to_string(mask) + " mode " + std::to_string(mode));
            ::umask(mask);
            MakeFile("permissions", mode);
            ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
            EXPECT_EQ(StateOf(path).mode, mode & ~0222u);
            ASSERT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
            EXPECT_EQ(StateOf(path).mode, (mode & ~0222u) | 0200u);
        }
    }
    ::umask(saved);
}

TEST_F(EngineFixture, ARefusedDecryptionKeepsTheExactMode) {
    MakeFile(Pattern(5000), 0600);
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    const std::string sealed = ReadFile(path);
    std::string tampered = sealed;
    tampered[200] ^= 1;
    std::string unsealed = sealed;
    unsealed[45] = 0;
    struct Case {
        const char *what;
        std::string bytes;
        const std::uint8_t *key;
        int code;
    };
    const Case cases[] = {
        {"seal mismatch", tampered, kKey, CRYPT_SEAL_MISMATCH},
        {"no seal", unsealed, kKey, CRYPT_NO_SEAL},
        {"wrong key", sealed, kOtherKey, CRYPT_WRONG_KEY},
        {"cut", sealed.substr(0, sealed.size() - 8), kKey, CRYPT_SEAL_MISMATCH},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MakeFile(c.bytes, 0400);
        const FileState before = StateOf(path);
        EXPECT_EQ(DecryptOneFile(path, c.key, true, CIPHER_SOFTWARE), c.code);
        EXPECT_TRUE(StateOf(path) == before);
        if (c.code == CRYPT_SEAL_MISMATCH || c.code == CRYPT_NO_SEAL) {
            EXPECT_EQ(FinishSealQuestion(path, c.key, false), CRYPT_OK);
            EXPECT_TRUE(StateOf(path) == before);
        }
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

std::string Attribute(const std::string &path, const char *name) {
    char value[256];
    ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

TEST_F(EngineFixture, UserAttributesSurviveBothWays) {
    MakeFile("with attributes", 0644);
    if (::setxattr(path.c_str(), "user.velm.origin", "scanner", 7, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    ASSERT_EQ(::setxattr(path.c_str(), "user.empty", "", 0, 0), 0);
    ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(Attribute(path, "user.velm.origin"), "scanner");
    ASSERT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(Attribute(path, "user.velm.origin"), "scanner");
    EXPECT_EQ(Attribute(path, "user.empty"), "");
}

// An attribute that cannot be copied is a write error: the file keeps its contents and
// its attributes, and no output stays.
TEST_F(EngineFixture, AnAttributeThatCannotBeCopiedKeepsTheFile) {
    MakeFile("with attributes", 0644);
    if (::setxattr(path.c_str(), "user.velm.origin", "scanner", 7, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    const FileState before = StateOf(path);
    // 1, 2: the list and its size; 3, 4: the value and its size; 5: setting it.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        dos::ScopedFaultFs fs;
        fs->FailNth(dos::FileOp::Xattr, n, EIO);
        EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_WRITE_ERROR);
        EXPECT_TRUE(fs->Fired());
        EXPECT_TRUE(StateOf(path) == before);
        EXPECT_EQ(Attribute(path, "user.velm.origin"), "scanner");
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

// The access ACL, in the kernel's form: version 2, then (tag, permissions, id) entries.
std::string AccessAcl(unsigned namedUser) {
    std::string acl;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>(value >> (8 * i));
    };
    put(2, 4);
    const std::uint32_t kNoId = 0xFFFFFFFF;
    const std::uint32_t entries[][3] = {{0x01, 6, kNoId},
                                        {0x02, 6, namedUser},
                                        {0x04, 4, kNoId},
                                        {0x10, 6, kNoId},
                                        {0x20, 0, kNoId}};
    for (const auto &e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return acl;
}

TEST_F(EngineFixture, AnAccessAclSurvivesBothWays) {
    MakeFile("shared with one more user", 0640);
    const std::string acl = AccessAcl(0x1042);
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system";
    ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    // Read-only: the mask, which is the group part of the mode, loses its write bit.
    EXPECT_EQ(StateOf(path).mode, 0440u);
    std::string stored = Attribute(path, "system.posix_acl_access");
    ASSERT_EQ(stored.size(), acl.size());
    EXPECT_EQ(std::memcmp(stored.data() + 4 + 8 + 4, "\x42\x10\x00\x00", 4), 0)
        << "the named user entry is kept";
    ASSERT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(Attribute(path, "system.posix_acl_access").size(), acl.size());
}

// Two encryptions of one file under one key, a moment apart, share no initial value and
// so no ciphertext.
TEST_F(EngineFixture, EveryEncryptionHasAFreshInitialValue) {
    const std::string plain = Pattern(4096);
    MakeFile(plain);
    std::set<std::string> ivBlocks, firstBlocks;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
        const std::string encrypted = ReadFile(path);
        ivBlocks.insert(encrypted.substr(27, 8));
        firstBlocks.insert(encrypted.substr(64, 8));
        ASSERT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
        ASSERT_EQ(ReadFile(path), plain);
    }
    EXPECT_EQ(ivBlocks.size(), 4u);
    EXPECT_EQ(firstBlocks.size(), 4u);
}

} // namespace
