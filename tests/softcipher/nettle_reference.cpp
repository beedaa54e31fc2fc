#include "tests/softcipher/nettle_reference.h"

#include "tests/support/des_reference.h"

namespace sorvtest {

Bytes NettleDes(std::uint16_t mode, const Bytes &key, Bytes &iv, const Bytes &input) {
    return reference::Request(input, key.data(), iv.data(), mode, iv.data());
}

} // namespace sorvtest
