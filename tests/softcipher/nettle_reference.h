// DES by nettle, as an independent reference for the library's requests: the same
// mode word, key and chaining value give the bytes SORVANE must give.
#ifndef VELM_TESTS_SOFTCIPHER_NETTLE_REFERENCE_H
#define VELM_TESTS_SOFTCIPHER_NETTLE_REFERENCE_H

#include <cstdint>

#include "tests/softcipher/des_harness.h"

namespace sorvtest {

// Processes `input` as SORVANE would with these key and chaining bytes; `iv` is
// updated to the chaining value after the run in CBC mode.
Bytes NettleDes(std::uint16_t mode, const Bytes &key, Bytes &iv, const Bytes &input);

// A request whose output overlaps its input, as the library must process it: the blocks
// one by one in order, block i read from block inBlock + i of `buffer` as it is by then
// and written to block outBlock + i. Returns the buffer afterwards.
Bytes NettleBlockByBlock(std::uint16_t mode, const Bytes &key, const Bytes &iv, Bytes buffer,
                         int inBlock, int outBlock, int blocks);

} // namespace sorvtest

#endif
