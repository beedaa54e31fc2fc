/*
 * Both functions come down to reference::Request, which copies the chaining value before running
 * and, in CBC mode only, writes the new one back, so iv can serve as input and output.
 */
#include "tests/softcipher/nettle_reference.h"

#include <algorithm>

#include "tests/support/des_reference.h"

namespace sorvtest {

Bytes NettleDes(std::uint16_t mode, const Bytes &key, Bytes &iv, const Bytes &input) {
    return reference::Request(input, key.data(), iv.data(), mode, iv.data());
}

Bytes NettleBlockByBlock(std::uint16_t mode, const Bytes &key, const Bytes &iv, Bytes buffer,
                         int inBlock, int outBlock, int blocks) {
    Bytes chaining = iv;
    for (int i = 0; i < blocks; ++i) {
        // With outBlock = inBlock + 1, block 1 is read as block 0's result.
        const Bytes block(buffer.begin() + 8 * (inBlock + i),
                          buffer.begin() + 8 * (inBlock + i + 1));
        const Bytes result = NettleDes(mode, key, chaining, block);
        std::copy(result.begin(), result.end(), buffer.begin() + 8 * (outBlock + i));
    }
    return buffer;
}

} // namespace sorvtest
