// The writer's header steps through the board library and the emulated board at 0x300
// give the same key, initial value and header as the software library.
#include <gtest/gtest.h>

#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "tests/support/board_states.h"
#include "tests/support/des_reference.h"

namespace {

using reference::Block;
using Bytes = std::vector<std::uint8_t>;

TEST_F(EmulatedBoard, WriterStepsMatchSoftware) {
    CRYPTHEADER onBoard, inSoftware;
    Block boardKey = reference::FromHex("0E329232EA6D0D73"), softKey = boardKey;
    Block boardIv{}, softIv{};
    ASSERT_EQ(PrepareHeader(onBoard, boardKey.data(), CIPHER_BOARD), CRYPT_OK);
    ASSERT_EQ(PrepareHeader(inSoftware, softKey.data(), CIPHER_SOFTWARE), CRYPT_OK);
    const std::uint8_t seed[8] = {0x5A, 0x01, 0xF3, 0x77, 0x00, 0x9C, 0x42, 0xE8};
    ASSERT_EQ(MakeInitialValue(onBoard, boardKey.data(), CIPHER_BOARD, seed, boardIv.data()),
              CRYPT_OK);
    ASSERT_EQ(MakeInitialValue(inSoftware, softKey.data(), CIPHER_SOFTWARE, seed, softIv.data()),
              CRYPT_OK);
    EXPECT_EQ(boardKey, softKey);
    EXPECT_EQ(boardIv, softIv);
    Bytes a(64), b(64);
    EncodeCryptHeader(onBoard, a.data());
    EncodeCryptHeader(inSoftware, b.data());
    EXPECT_EQ(a, b);
}

} // namespace
