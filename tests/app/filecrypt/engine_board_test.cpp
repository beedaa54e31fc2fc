// The engine with its DES requests on the emulated board (QUADWIN_BOARD=0x300), which
// must write and read the same files as the software library.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/filecrypt/cipher_select.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/result_codes.h"
#include "boardlib/quadrel.h"
#include "tests/app/filecrypt/engine_fixture.h"
#include "tests/app/filecrypt/engine_reference.h"

namespace {

using namespace engine_test;

struct BoardFixture : EngineFixture {
    void SetUp() override {
        ::setenv("QUADWIN_BOARD", "0x300", 1);
        ASSERT_EQ(INITQUADREL(0x300), 0);
    }
    void TearDown() override { RELEASEQUADREL(); }
};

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
    ASSERT_EQ(DecryptOneFile(path, kKey, sealed, CIPHER_BOARD), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), plain);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

INSTANTIATE_TEST_SUITE_P(Lengths, BoardRoundTrip,
                         ::testing::Combine(::testing::Values(1, 7, 8, 9, 32767, 32768, 32769,
                                                              2 * 1024 * 1024 + 3),
                                            ::testing::Bool()));

TEST_F(BoardFixture, ABoardThatFailsLeavesTheFileUnchanged) {
    MakeFile(Pattern(50000));
    const FileState plain = StateOf(path);
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    const FileState encrypted = StateOf(path);
    MakeFile(plain.bytes);
    // No board answers at 0x200: every request fails from here on.
    ASSERT_NE(INITQUADREL(0x200), 0);
    EXPECT_EQ(EncryptOneFile(path, kKey, true, CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_TRUE(StateOf(path) == plain);
    EXPECT_EQ(CheckOneFile(path, kKey, false, CIPHER_BOARD), CRYPT_OK)
        << "an encryption check asks no DES";
    WriteFile(path, encrypted.bytes);
    EXPECT_EQ(CheckOneFile(path, kKey, true, CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(DecryptOneFile(path, kKey, true, CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(ReadFile(path), encrypted.bytes);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

} // namespace
