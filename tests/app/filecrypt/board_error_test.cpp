// With the board chosen and no board answering, every DES request of the file format
// ends in CRYPT_BOARD_ERROR and leaves its output alone; the one-way value and the key
// variant never use the board and keep working.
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

class NoBoard : public testing::Test {
  protected:
    void SetUp() override { unsetenv("QUADWIN_BOARD"); }
    const Block key = reference::FromHex("0123456789ABCDEF");
};

TEST_F(NoBoard, KeyCheckRequestsFail) {
    Block out{}, stored = reference::FromHex("1122334455667788");
    EXPECT_EQ(MakeKeyCheck(key.data(), out.data(), CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(out, Block{});
    EXPECT_EQ(CheckKeyValue(stored.data(), key.data(), CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(stored, reference::FromHex("1122334455667788"));
}

TEST_F(NoBoard, HeaderStepsFail) {
    CRYPTHEADER h;
    Block k = key, iv{};
    EXPECT_EQ(PrepareHeader(h, k.data(), CIPHER_BOARD), CRYPT_BOARD_ERROR);
    const std::uint8_t seed[8] = {'7', '6', '6', '3', '7', '6', '0', '0'};
    EXPECT_EQ(MakeInitialValue(h, k.data(), CIPHER_BOARD, seed, iv.data()), CRYPT_BOARD_ERROR);

    fixture::FileRecipe recipe;
    recipe.plain = fixture::Pattern(30);
    std::vector<std::uint8_t> file = fixture::BuildFile(recipe);
    DecodeCryptHeader(file.data(), h);
    Block user = recipe.userKey;
    EXPECT_EQ(SettleFileKey(h, user.data(), CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(user, recipe.userKey);
    EXPECT_EQ(RecoverInitialValue(h, key.data(), CIPHER_BOARD, iv.data()), CRYPT_BOARD_ERROR);
    EXPECT_EQ(CheckSealedImage(file.data(), file.size(), recipe.userKey.data(), CIPHER_BOARD),
              CRYPT_BOARD_ERROR);

    // Version 0 keeps its initial value in clear: no request, nothing to fail.
    h.version = 0;
    EXPECT_EQ(RecoverInitialValue(h, key.data(), CIPHER_BOARD, iv.data()), CRYPT_OK);
}

TEST_F(NoBoard, SealChainStaysFailed) {
    SealChain chain(key.data(), key.data(), CIPHER_BOARD);
    std::uint8_t data[24] = {};
    EXPECT_EQ(chain.Add(data, 5), CRYPT_OK); // less than a block: no request yet
    EXPECT_EQ(chain.Add(data, sizeof data), CRYPT_BOARD_ERROR);
    EXPECT_EQ(chain.Add(data, 8), CRYPT_BOARD_ERROR);
    Block seal{};
    EXPECT_EQ(chain.Finish(seal.data()), CRYPT_BOARD_ERROR);
    EXPECT_EQ(seal, Block{});
}

TEST_F(NoBoard, OneWayValueAndVariantNeedNoBoard) {
    Block x = reference::FromHex("0123456789ABCDEF");
    OneWayValue(x.data());
    EXPECT_EQ(x, reference::FromHex("20533C0B80F8CAE2"));
    x = reference::FromHex("0123456789ABCDEF");
    DeriveKeyVariant(x.data());
    EXPECT_EQ(x, reference::FromHex("5EAF1D4084EAA302"));
}

} // namespace
