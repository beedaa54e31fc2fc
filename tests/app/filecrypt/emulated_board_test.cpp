// The file format's DES requests through the board library and the emulated board at
// 0x300: every result equals the one of the software library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_image.h"
#include "app/filecrypt/file_seal.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace {

using reference::Block;
using Bytes = std::vector<std::uint8_t>;

// The board is plugged in through its setting, which the library reads once, before its
// first request; every test of this program uses the same good board.
class EmulatedBoard : public testing::Test {
  protected:
    // The setting must be in place before INITQUADREL, which could otherwise make the library read
    // its environment too early. A fatal failure here keeps the test body from running, so no test
    // goes on without a board.
    void SetUp() override {
        setenv("QUADWIN_BOARD", "0x300", 1);
        ASSERT_EQ(INITQUADREL(0x300), 0);
    }
};

// Each key's check value is made by both libraries and compared; the board then has to accept it
// with the same key and refuse it with a changed one.
TEST_F(EmulatedBoard, KeyCheckMatchesSoftware) {
    for (const char *hex : {"0000000000000000", "0123456789ABCDEF", "3B3898371520F75E"}) {
        SCOPED_TRACE(hex);
        Block key = reference::FromHex(hex), onBoard{}, inSoftware{};
        ASSERT_EQ(MakeKeyCheck(key.data(), onBoard.data(), CIPHER_BOARD), CRYPT_OK);
        ASSERT_EQ(MakeKeyCheck(key.data(), inSoftware.data(), CIPHER_SOFTWARE), CRYPT_OK);
        EXPECT_EQ(onBoard, inSoftware);
        EXPECT_EQ(CheckKeyValue(onBoard.data(), key.data(), CIPHER_BOARD), CRYPT_OK);
        Block other = key;
        // Bit 1 is flipped, not bit 0, because DES ignores the lowest bit of every key byte. An
        // ending of EF becomes ED, a different key, while EE would encrypt just like EF.
        other[7] ^= 0x02;
        EXPECT_EQ(CheckKeyValue(onBoard.data(), other.data(), CIPHER_BOARD), CRYPT_WRONG_KEY);
    }
}

TEST_F(EmulatedBoard, WriterStepsMatchSoftware) {
    CRYPTHEADER onBoard, inSoftware;
    // Each library works on its own key and initial value, so nothing the first run writes into
    // them can reach the second, and both can be compared at the end.
    Block boardKey = reference::FromHex("0E329232EA6D0D73"), softKey = boardKey;
    Block boardIv{}, softIv{};
    ASSERT_EQ(PrepareHeader(onBoard, boardKey.data(), CIPHER_BOARD), CRYPT_OK);
    ASSERT_EQ(PrepareHeader(inSoftware, softKey.data(), CIPHER_SOFTWARE), CRYPT_OK);
    // A fixed seed given to both runs leaves the cipher library as the only difference between
    // them.
    const std::uint8_t seed[8] = {0x5A, 0x01, 0xF3, 0x77, 0x00, 0x9C, 0x42, 0xE8};
    ASSERT_EQ(MakeInitialValue(onBoard, boardKey.data(), CIPHER_BOARD, seed, boardIv.data()),
              CRYPT_OK);
    ASSERT_EQ(MakeInitialValue(inSoftware, softKey.data(), CIPHER_SOFTWARE, seed, softIv.data()),
              CRYPT_OK);
    EXPECT_EQ(boardKey, softKey);
    EXPECT_EQ(boardIv, softIv);
    // The headers are compared in their encoded 64 bytes, the form a file holds. Both buffers
    // start zeroed, so a byte the encoder left alone could not differ by chance.
    Bytes a(64), b(64);
    EncodeCryptHeader(onBoard, a.data());
    EncodeCryptHeader(inSoftware, b.data());
    EXPECT_EQ(a, b);
}

// Seal runs longer than one request of 4096 blocks are split the same way on both.
TEST_F(EmulatedBoard, SealChainMatchesSoftware) {
    const Block key = reference::FromHex("7CA110454A1A6E57"),
                iv = reference::FromHex("0123456789ABCDEF");
    // That is 98324 bytes, and one request holds 4096 * 8 = 32768. The first Add of 40000 bytes
    // exceeds one request by 7232, the second of 58324 by 25556, and the data ends with 4 bytes of
    // an unfinished block.
    Bytes data = fixture::Pattern(3 * 32768 + 20);
    Block seals[2];
    for (std::uint16_t cipher : {CIPHER_SOFTWARE, CIPHER_BOARD}) {
        SealChain chain(key.data(), iv.data(), cipher);
        // Add gets a writable pointer, so each run uses a fresh copy and the reference seal below
        // is computed from untouched data.
        Bytes work = data;
        ASSERT_EQ(chain.Add(work.data(), 40000), CRYPT_OK);
        ASSERT_EQ(chain.Add(work.data() + 40000, work.size() - 40000), CRYPT_OK);
        // The cipher constant doubles as the array index, so the two constants have to be 0 and 1.
        ASSERT_EQ(chain.Finish(seals[cipher].data()), CRYPT_OK);
    }
    EXPECT_EQ(seals[CIPHER_BOARD], seals[CIPHER_SOFTWARE]);
    // The third result comes from nettle, so an error shared by both libraries would still show.
    EXPECT_EQ(seals[CIPHER_BOARD], fixture::ReferenceSeal(key.data(), iv, data));
}

// Each case builds a file, checks its seal, takes over its header, and finally damages the data. A
// missing seal or an old version is reported with its own code, yet the header of such a file is
// still accepted.
TEST_F(EmulatedBoard, ReaderChecksEveryVersion) {
    struct Case {
        std::uint8_t version;
        bool sealed;
        int result;
    } cases[] = {{0, false, CRYPT_OLD_VERSION}, {1, false, CRYPT_NO_SEAL}, {1, true, CRYPT_OK},
                 {2, false, CRYPT_NO_SEAL},     {2, true, CRYPT_OK},       {3, true, CRYPT_OK}};
    for (const Case &c : cases) {
        fixture::FileRecipe recipe;
        recipe.version = c.version;
        recipe.sealed = c.sealed;
        recipe.plain = fixture::Pattern(5000);
        Bytes file = fixture::BuildFile(recipe);
        EXPECT_EQ(CheckSealedImage(file.data(), file.size(), recipe.userKey.data(), CIPHER_BOARD),
                  c.result)
            << int(c.version) << " sealed " << c.sealed;

        CRYPTHEADER h;
        DecodeCryptHeader(file.data(), h);
        // The key goes in as the user's key and is replaced by the file's own key, while the
        // zeroed iv receives the one the file was built with.
        Block key = recipe.userKey, iv{};
        ASSERT_EQ(AcceptCryptHeader(h, key.data(), CIPHER_BOARD, iv.data()), CRYPT_OK);
        EXPECT_EQ(key, fixture::FileKeyOf(recipe));
        EXPECT_EQ(iv, recipe.iv);

        // Byte 100 lies 36 bytes into the data after the 64-byte header, in its fifth block. Only
        // files that passed before are checked again, since the others already have a different
        // result.
        file[100] ^= 1;
        if (c.result == CRYPT_OK) {
            EXPECT_EQ(
                CheckSealedImage(file.data(), file.size(), recipe.userKey.data(), CIPHER_BOARD),
                CRYPT_SEAL_MISMATCH);
        }
    }
}

} // namespace
