// Damaged files and files that change under the engine: each gives its result code,
// loses nothing and leaves no temporary file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "platform/dos/fault_file_system.h"
#include "tests/app/filecrypt/engine_fixture.h"

namespace {

using namespace engine_test;

// The encrypted file with another plainLength (bytes 7 to 10, little-endian).
std::string WithPlainLength(std::string file, std::uint32_t length) {
    for (int i = 0; i < 4; ++i)
        file[7 + i] = static_cast<char>(length >> (8 * i));
    return file;
}

// A cut or padded file, or one whose plainLength does not fit its data part, is never
// taken for its plain contents: with the seal check the seal tells, without it the
// length does.
struct DamagedFile : EngineFixture {
    std::string plain = Pattern(40000, 3);
    std::string Encrypted(bool sealed) {
        MakeFile(plain);
        EXPECT_EQ(EncryptOneFile(path, kKey, sealed, CIPHER_SOFTWARE), CRYPT_OK);
        return ReadFile(path);
    }
};

TEST_F(DamagedFile, EachDamageGivesItsCode) {
    const std::string sealed = Encrypted(true), unsealed = Encrypted(false);
    struct Case {
        const char *what;
        std::string bytes;
        bool checkSeal;
        int code;
        std::size_t plainOut; // length of the decrypted file when the code is 0
    };
    const Case cases[] = {
        {"signature and 40 bytes", sealed.substr(0, 40), true, CRYPT_BAD_HEADER, 0},
        {"signature in 7 bytes", sealed.substr(0, 7), true, CRYPT_NOT_ENCRYPTED, 0},
        {"header without data, sealed", sealed.substr(0, 64), true, CRYPT_SEAL_MISMATCH, 0},
        {"cut in the data, sealed", sealed.substr(0, 64 + 20000), true, CRYPT_SEAL_MISMATCH, 0},
        {"data not a multiple of 8, sealed", sealed.substr(0, 64 + 1003), true, CRYPT_SEAL_MISMATCH,
         0},
        {"junk after the data, sealed", sealed + "junk", true, CRYPT_SEAL_MISMATCH, 0},
        {"complete", unsealed, false, CRYPT_OK, 40000},
        {"cut in the data", unsealed.substr(0, 64 + 20000), false, CRYPT_BAD_HEADER, 0},
        {"data not a multiple of 8", unsealed.substr(0, 64 + 1003), false, CRYPT_BAD_HEADER, 0},
        {"one block short", unsealed.substr(0, unsealed.size() - 8), false, CRYPT_BAD_HEADER, 0},
        {"junk after the data", unsealed + std::string(100, 'j'), false, CRYPT_BAD_HEADER, 0},
        {"one block more", unsealed + std::string(8, 'j'), false, CRYPT_BAD_HEADER, 0},
        {"plainLength one more", WithPlainLength(unsealed, 40001), false, CRYPT_BAD_HEADER, 0},
        {"plainLength a block less", WithPlainLength(unsealed, 39992), false, CRYPT_BAD_HEADER, 0},
        {"plainLength a byte less", WithPlainLength(unsealed, 39999), false, CRYPT_OK, 39999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MakeFile(c.bytes, 0444);
        const bool headerFits = c.code == CRYPT_SEAL_MISMATCH || c.code == CRYPT_OK ||
                                (c.code == CRYPT_BAD_HEADER && c.bytes.size() >= 64);
        EXPECT_EQ(CheckOneFile(path, kKey, true, CIPHER_SOFTWARE), headerFits ? CRYPT_OK : c.code);
        int r = DecryptOneFile(path, kKey, c.checkSeal, CIPHER_SOFTWARE);
        EXPECT_EQ(r, c.code);
        if (r == CRYPT_SEAL_MISMATCH) {
            EXPECT_EQ(FinishSealQuestion(path, kKey, false), CRYPT_OK);
        }
        if (c.code == CRYPT_OK) {
            EXPECT_EQ(ReadFile(path), plain.substr(0, c.plainOut));
        } else {
            EXPECT_EQ(ReadFile(path), c.bytes);
        }
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

TEST_F(EngineFixture, AFileThatVanishesAfterTheCheckIsAReadError) {
    MakeFile("here a moment ago");
    ASSERT_EQ(CheckOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    std::remove(path.c_str());
    EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_READ_ERROR);
    EXPECT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_READ_ERROR);
    EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

// A file changed while the engine reads it: the engine notices and keeps the file as
// it now stands. Rewrite keeps the length and changes only the bytes and the time.
std::string gChangePath;
enum class Change { Grow, Rewrite, Replace } gChange;
bool gChanged = false;
void ChangeTheFile(std::uint64_t, std::uint64_t) {
    if (gChanged)
        return;
    gChanged = true;
    if (gChange == Change::Grow) {
        std::FILE *f = std::fopen(gChangePath.c_str(), "ab");
        std::fputs("appended while encrypting", f);
        std::fclose(f);
    } else if (gChange == Change::Rewrite) {
        std::FILE *f = std::fopen(gChangePath.c_str(), "r+b");
        std::fputs("REWRITTEN", f);
        std::fclose(f);
    } else {
        WriteFile(gChangePath + ".new", "a new file");
        std::rename((gChangePath + ".new").c_str(), gChangePath.c_str());
    }
}

// What the file holds after the change, given what it held before.
std::string Changed(const std::string &before, Change change) {
    switch (change) {
    case Change::Grow:
        return before + "appended while encrypting";
    case Change::Rewrite:
        return "REWRITTEN" + before.substr(9);
    case Change::Replace:
        break;
    }
    return "a new file";
}

TEST_F(EngineFixture, AFileThatChangesDuringTheRunIsKeptAsItNowIs) {
    for (Change change : {Change::Grow, Change::Rewrite, Change::Replace}) {
        SCOPED_TRACE(static_cast<int>(change));
        MakeFile(Pattern(100000));
        gChangePath = path;
        gChange = change;
        gChanged = false;
        SetCryptProgress(ChangeTheFile);
        const int r = EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE);
        SetCryptProgress(nullptr);
        EXPECT_EQ(r, CRYPT_READ_ERROR);
        EXPECT_EQ(ReadFile(path), Changed(Pattern(100000), change));
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

TEST_F(EngineFixture, AnEncryptedFileThatChangesDuringTheRunIsKeptAsItNowIs) {
    for (Change change : {Change::Grow, Change::Rewrite, Change::Replace}) {
        SCOPED_TRACE(static_cast<int>(change));
        MakeFile(Pattern(100000));
        ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
        ::chmod(path.c_str(), 0640); // writable for the change, even without root
        const std::string encrypted = ReadFile(path);
        gChangePath = path;
        gChange = change;
        gChanged = false;
        SetCryptProgress(ChangeTheFile);
        const int r = DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE);
        SetCryptProgress(nullptr);
        ASSERT_TRUE(gChanged);
        EXPECT_EQ(r, CRYPT_READ_ERROR);
        EXPECT_EQ(ReadFile(path), Changed(encrypted, change));
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

// A second name given to the plain file while it is encrypted keeps the plain contents:
// the wipe overwrites only contents that no other name holds.
void LinkTheFile(std::uint64_t, std::uint64_t) {
    if (gChanged)
        return;
    gChanged = true;
    ::link(gChangePath.c_str(), (gChangePath + ".LNK").c_str());
}

TEST_F(EngineFixture, ALinkMadeDuringTheRunKeepsItsContents) {
    const std::string plain = Pattern(100000);
    for (bool swapNames : {true, false}) {
        SCOPED_TRACE(swapNames ? "names swapped" : "renamed over");
        MakeFile(plain);
        std::filesystem::remove(path + ".LNK");
        gChangePath = path;
        gChanged = false;
        dos::ScopedFaultFs fs;
        if (!swapNames)
            fs->FailNth(dos::FileOp::Rename, 1, EINVAL);
        SetCryptProgress(LinkTheFile);
        const int r = EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE);
        SetCryptProgress(nullptr);
        ASSERT_TRUE(gChanged);
        EXPECT_EQ(ReadFile(path + ".LNK"), plain);
        if (r == CRYPT_OK) {
            EXPECT_EQ(ReadFile(path).size(), 64 + plain.size());
        } else {
            EXPECT_EQ(ReadFile(path), plain);
        }
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"BRIEF.TXT", "BRIEF.TXT.LNK"}));
    }
}

// Another program saves a new version under the name at the very moment the engine
// puts its output there: the new version stays, the engine's output goes.
TEST_F(EngineFixture, ANewVersionSavedAtTheLastMomentIsKept) {
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "encrypt" : "decrypt");
        MakeFile(Pattern(50000));
        if (!encrypt) {
            ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
        }
        dos::ScopedFaultFs fs;
        fs->RunBeforeNth(dos::FileOp::Rename, 1, [&] {
            WriteFile(path + ".new", "saved meanwhile");
            std::rename((path + ".new").c_str(), path.c_str());
        });
        const int r = encrypt ? EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE)
                              : DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE);
        EXPECT_EQ(r, CRYPT_READ_ERROR);
        EXPECT_EQ(ReadFile(path), "saved meanwhile");
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

TEST_F(EngineFixture, AFolderThatCannotBeReadOrWrittenChangesNothing) {
    MakeFile("plain");
    const FileState before = StateOf(path);
    struct Case {
        dos::FileOp op;
        int n;
        int code;
    };
    // Open 1 and 2 read the file, open 3 creates the output beside it.
    const Case cases[] = {
        {dos::FileOp::Stat, 1, CRYPT_READ_ERROR},
        {dos::FileOp::Open, 1, CRYPT_READ_ERROR},
        {dos::FileOp::Open, 2, CRYPT_READ_ERROR},
        {dos::FileOp::Open, 3, CRYPT_WRITE_ERROR},
    };
    for (const Case &c : cases) {
        dos::ScopedFaultFs fs;
        fs->FailNth(c.op, c.n, EACCES);
        EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), c.code);
        EXPECT_TRUE(StateOf(path) == before);
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

TEST_F(EngineFixture, AFileTooLongForTheHeaderIsRefused) {
    // A sparse file one byte longer than the 32-bit length field can hold.
    MakeFile("x");
    ASSERT_EQ(::truncate(path.c_str(), 0x100000000LL), 0);
    EXPECT_EQ(CheckOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_TEMP_NAME);
    EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_TEMP_NAME);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

} // namespace
