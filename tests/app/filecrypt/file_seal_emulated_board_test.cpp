// A seal chain through the board library and the emulated board at 0x300 gives the
// seal of the software library.
#include <gtest/gtest.h>

#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/file_seal.h"
#include "tests/app/filecrypt/file_image_fixture.h"
#include "tests/support/board_states.h"

namespace {

using reference::Block;
using Bytes = std::vector<std::uint8_t>;

// Seal runs longer than one request of 4096 blocks are split the same way on both.
TEST_F(EmulatedBoard, SealChainMatchesSoftware) {
    const Block key = reference::FromHex("7CA110454A1A6E57"),
                iv = reference::FromHex("0123456789ABCDEF");
    Bytes data = fixture::Pattern(3 * 32768 + 20);
    Block seals[2];
    for (std::uint16_t cipher : {CIPHER_SOFTWARE, CIPHER_BOARD}) {
        SealChain chain(key.data(), iv.data(), cipher);
        Bytes work = data;
        ASSERT_EQ(chain.Add(work.data(), 40000), CRYPT_OK);
        ASSERT_EQ(chain.Add(work.data() + 40000, work.size() - 40000), CRYPT_OK);
        ASSERT_EQ(chain.Finish(seals[cipher].data()), CRYPT_OK);
    }
    EXPECT_EQ(seals[CIPHER_BOARD], seals[CIPHER_SOFTWARE]);
    EXPECT_EQ(seals[CIPHER_BOARD], fixture::ReferenceSeal(key.data(), iv, data));
}

} // namespace
