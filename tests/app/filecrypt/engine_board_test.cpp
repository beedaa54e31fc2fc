// The engine with its DES requests on the emulated board (QUADWIN_BOARD=0x300), which
// must write and read the same files as the software library.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "boardlib/quadrel.h"
#include "tests/app/filecrypt/engine_fixture.h"
#include "tests/app/filecrypt/engine_reference.h"

namespace {

using namespace engine_test;

// Runs the engine's encrypt, decrypt and check calls on the emulated board, both while it answers
// and after it is lost. SetUp connects the library to the board at 0x300 before each test and
// TearDown releases it, so a test may switch to 0x200, where no board answers, without harming the
// next one. The round trips compare files with reference contents and cross over from the software
// library. The failure tests record the file's state first, then compare it and the folder's names
// after the failed call.
struct BoardFixture : EngineFixture {
    void SetUp() override {
        ::setenv("QUADWIN_BOARD", "0x300", 1);
        ASSERT_EQ(INITQUADREL(0x300), 0);
    }
    void TearDown() override { RELEASEQUADREL(); }
};

// WithParamInterface only adds the parameter. TestWithParam would bring in a second testing::Test
// base beside the one EngineFixture already has.
struct BoardRoundTrip : BoardFixture,
                        ::testing::WithParamInterface<std::tuple<std::size_t, bool>> {};

TEST_P(BoardRoundTrip, WritesTheSameFormatAsTheSoftwareLibrary) {
    const auto [length, sealed] = GetParam();
    const std::string plain = Pattern(length, static_cast<unsigned>(length) + 5);
    MakeFile(plain);
    ASSERT_EQ(EncryptOneFile(path, kKey, sealed, CIPHER_BOARD), CRYPT_OK);
    ExpectReferenceFile(ReadFile(path), plain, sealed, 0x20);
    ASSERT_EQ(DecryptOneFile(path, kKey, sealed, CIPHER_BOARD), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), plain);
    // And across: software out, board in.
    ASSERT_EQ(EncryptOneFile(path, kKey, sealed, CIPHER_SOFTWARE), CRYPT_OK);
    // Decryption above restored the plain file, so this second round starts from the same
    // contents, and the board has to read what it did not write.
    ASSERT_EQ(DecryptOneFile(path, kKey, sealed, CIPHER_BOARD), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), plain);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

// The lengths lie around the 8-byte block and the 32768-byte request, and the last one is 64 full
// requests plus 3 bytes. Eight lengths, each with and without a seal, make 16 tests.
INSTANTIATE_TEST_SUITE_P(Lengths, BoardRoundTrip,
                         ::testing::Combine(::testing::Values(1, 7, 8, 9, 32767, 32768, 32769,
                                                              2 * 1024 * 1024 + 3),
                                            ::testing::Bool()));

TEST_F(BoardFixture, ABoardThatFailsLeavesTheFileUnchanged) {
    MakeFile(Pattern(50000));
    const FileState plain = StateOf(path);
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    // The encrypted form is made in software and kept for the second half. The plain file is then
    // put back, and since the later comparison uses the state taken first, MakeFile has to produce
    // the same state both times.
    const FileState encrypted = StateOf(path);
    MakeFile(plain.bytes);
    // No board answers at 0x200: every request fails from here on.
    ASSERT_NE(INITQUADREL(0x200), 0);
    EXPECT_EQ(EncryptOneFile(path, kKey, true, CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_TRUE(StateOf(path) == plain);
    EXPECT_EQ(CheckOneFile(path, kKey, false, CIPHER_BOARD), CRYPT_OK)
        << "an encryption check asks no DES";
    WriteFile(path, encrypted.bytes);
    // Checking an encrypted file does need DES for its key, so here the lost board already shows
    // in the check.
    EXPECT_EQ(CheckOneFile(path, kKey, true, CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(DecryptOneFile(path, kKey, true, CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(ReadFile(path), encrypted.bytes);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

// The board stops answering after the first chunk of a pass: 180, the file as it was
// (a failed seal check only takes read-only off), no output file left.
bool gBoardLost = false;
// Called by the engine as its progress function. The first call moves the library to the empty
// address and records that this failed as intended; later calls do nothing.
void LoseTheBoard(std::uint64_t, std::uint64_t) {
    if (!gBoardLost)
        gBoardLost = INITQUADREL(0x200) != 0;
}

TEST_F(BoardFixture, ABoardThatFailsDuringThePassLeavesTheFileUnchanged) {
    const std::string plain = Pattern(100000);
    struct Case {
        const char *what;
        bool encrypted, sealed;
        // A plain function pointer is enough, because the lambdas capture nothing: kKey and the
        // cipher constants are reachable without it.
        int (*run)(const std::string &);
    };
    const Case cases[] = {
        {"encrypt", false, false,
         [](const std::string &p) { return EncryptOneFile(p, kKey, false, CIPHER_BOARD); }},
        {"encrypt sealed", false, false,
         [](const std::string &p) { return EncryptOneFile(p, kKey, true, CIPHER_BOARD); }},
        {"decrypt", true, true,
         [](const std::string &p) { return DecryptOneFile(p, kKey, false, CIPHER_BOARD); }},
        {"decrypt with seal check", true, true,
         [](const std::string &p) { return DecryptOneFile(p, kKey, true, CIPHER_BOARD); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left the library at the empty address, so the board is connected again
        // before the file is prepared with it.
        ASSERT_EQ(INITQUADREL(0x300), 0);
        MakeFile(plain, 0640);
        if (c.encrypted) {
            ASSERT_EQ(EncryptOneFile(path, kKey, c.sealed, CIPHER_BOARD), CRYPT_OK);
        }
        FileState before = StateOf(path);
        gBoardLost = false;
        // Installed only after the preparing encryption, which would otherwise lose the board
        // itself, and removed right after the run so that the next case can prepare its file.
        SetCryptProgress(LoseTheBoard);
        const int r = c.run(path);
        SetCryptProgress(nullptr);
        // Had the progress function never been called, the board would have stayed and the case
        // would show nothing.
        ASSERT_TRUE(gBoardLost);
        EXPECT_EQ(r, CRYPT_BOARD_ERROR);
        FileState after = StateOf(path);
        // The owner's write bit is cleared on both sides, so modes 0440 and 0640 count as equal
        // while every other difference in the state still fails.
        after.mode &= ~0200u;
        before.mode &= ~0200u;
        EXPECT_TRUE(after == before);
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

} // namespace
