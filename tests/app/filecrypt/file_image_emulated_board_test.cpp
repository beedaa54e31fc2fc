// The reader's checks of whole encrypted files of every version through the board
// library and the emulated board at 0x300: the results the software library gives.
#include <gtest/gtest.h>

#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_image.h"
#include "tests/app/filecrypt/file_image_fixture.h"
#include "tests/support/board_states.h"

namespace {

using reference::Block;
using Bytes = std::vector<std::uint8_t>;

// Each version runs the header and seal code through CIPHER_BOARD, with the reference file as the
// yardstick. Version 0 cannot carry a seal, and from version 2 on the file key is the variant of
// the user's key.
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
        // key goes in as the user's key and comes back as the file key; iv receives the initial
        // value, which version 0 stores unencrypted.
        Block key = recipe.userKey, iv{};
        ASSERT_EQ(AcceptCryptHeader(h, key.data(), CIPHER_BOARD, iv.data()), CRYPT_OK);
        EXPECT_EQ(key, fixture::FileKeyOf(recipe));
        EXPECT_EQ(iv, recipe.iv);

        // Byte 100 lies in the data, past the 64-byte header. Only the sealed files can show the
        // change, so the others are left out.
        file[100] ^= 1;
        if (c.result == CRYPT_OK) {
            EXPECT_EQ(
                CheckSealedImage(file.data(), file.size(), recipe.userKey.data(), CIPHER_BOARD),
                CRYPT_SEAL_MISMATCH);
        }
    }
}

} // namespace
