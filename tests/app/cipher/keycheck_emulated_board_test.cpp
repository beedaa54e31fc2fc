// The key check through the board library and the emulated board at 0x300 equals the
// one of the software library.
#include <gtest/gtest.h>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "tests/support/board_states.h"
#include "tests/support/des_reference.h"

namespace {

using reference::Block;

TEST_F(EmulatedBoard, KeyCheckMatchesSoftware) {
    for (const char *hex : {"0000000000000000", "0123456789ABCDEF", "3B3898371520F75E"}) {
        SCOPED_TRACE(hex);
        Block key = reference::FromHex(hex), onBoard{}, inSoftware{};
        ASSERT_EQ(MakeKeyCheck(key.data(), onBoard.data(), CIPHER_BOARD), CRYPT_OK);
        ASSERT_EQ(MakeKeyCheck(key.data(), inSoftware.data(), CIPHER_SOFTWARE), CRYPT_OK);
        EXPECT_EQ(onBoard, inSoftware);
        EXPECT_EQ(CheckKeyValue(onBoard.data(), key.data(), CIPHER_BOARD), CRYPT_OK);
        Block other = key;
        other[7] ^= 0x02;
        EXPECT_EQ(CheckKeyValue(onBoard.data(), other.data(), CIPHER_BOARD), CRYPT_WRONG_KEY);
    }
}

} // namespace
