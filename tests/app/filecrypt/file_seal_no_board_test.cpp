// With the board chosen and no board answering, a seal chain fails at its first request
// and stays failed.
#include <gtest/gtest.h>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/file_seal.h"
#include "tests/support/board_states.h"
#include "tests/support/des_reference.h"

namespace {

using reference::Block;

TEST_F(NoBoard, SealChainStaysFailed) {
    const Block key = reference::FromHex("0123456789ABCDEF");
    SealChain chain(key.data(), key.data(), CIPHER_BOARD);
    std::uint8_t data[24] = {};
    EXPECT_EQ(chain.Add(data, 5), CRYPT_OK); // less than a block: no request yet
    EXPECT_EQ(chain.Add(data, sizeof data), CRYPT_BOARD_ERROR);
    EXPECT_EQ(chain.Add(data, 8), CRYPT_BOARD_ERROR);
    Block seal{};
    EXPECT_EQ(chain.Finish(seal.data()), CRYPT_BOARD_ERROR);
    EXPECT_EQ(seal, Block{});
}

} // namespace
