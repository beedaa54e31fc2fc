// With the board chosen and no board answering, every DES request of the header steps
// ends in CRYPT_BOARD_ERROR and leaves its output alone.
#include <gtest/gtest.h>

#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "tests/app/filecrypt/file_image_fixture.h"
#include "tests/support/board_states.h"

namespace {

using reference::Block;

TEST_F(NoBoard, HeaderStepsFail) {
    const Block key = reference::FromHex("0123456789ABCDEF");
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

    // Version 0 keeps its initial value in clear: no request, nothing to fail.
    h.version = 0;
    EXPECT_EQ(RecoverInitialValue(h, key.data(), CIPHER_BOARD, iv.data()), CRYPT_OK);
}

} // namespace
