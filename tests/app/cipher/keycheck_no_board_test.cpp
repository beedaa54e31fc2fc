// With the board chosen and no board answering, the key check ends in CRYPT_BOARD_ERROR
// and leaves its output alone; the one-way value and the key variant never use the
// board and keep working.
#include <gtest/gtest.h>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "tests/support/board_states.h"
#include "tests/support/des_reference.h"

namespace {

using reference::Block;
using reference::FromHex;

const Block kKey = FromHex("0123456789ABCDEF");

TEST_F(NoBoard, KeyCheckRequestsFail) {
    Block out{}, stored = FromHex("1122334455667788");
    EXPECT_EQ(MakeKeyCheck(kKey.data(), out.data(), CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(out, Block{});
    EXPECT_EQ(CheckKeyValue(stored.data(), kKey.data(), CIPHER_BOARD), CRYPT_BOARD_ERROR);
    EXPECT_EQ(stored, FromHex("1122334455667788"));
}

TEST_F(NoBoard, OneWayValueAndVariantNeedNoBoard) {
    Block x = FromHex("0123456789ABCDEF");
    OneWayValue(x.data());
    EXPECT_EQ(x, FromHex("20533C0B80F8CAE2"));
    x = FromHex("0123456789ABCDEF");
    DeriveKeyVariant(x.data());
    EXPECT_EQ(x, FromHex("5EAF1D4084EAA302"));
}

} // namespace
