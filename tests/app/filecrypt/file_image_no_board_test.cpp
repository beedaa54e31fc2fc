// With the board chosen and no board answering, the check of a whole encrypted file
// ends in CRYPT_BOARD_ERROR.
#include <gtest/gtest.h>

#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/file_image.h"
#include "tests/app/filecrypt/file_image_fixture.h"
#include "tests/support/board_states.h"

namespace {

TEST_F(NoBoard, SealedImageCheckFails) {
    fixture::FileRecipe recipe;
    recipe.plain = fixture::Pattern(30);
    std::vector<std::uint8_t> file = fixture::BuildFile(recipe);
    EXPECT_EQ(CheckSealedImage(file.data(), file.size(), recipe.userKey.data(), CIPHER_BOARD),
              CRYPT_BOARD_ERROR);
}

} // namespace
