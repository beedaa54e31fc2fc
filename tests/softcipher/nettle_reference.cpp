#include "tests/softcipher/nettle_reference.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

namespace sorvtest {

namespace {
void EncryptBlocks(const void *ctx, std::size_t n, std::uint8_t *dst, const std::uint8_t *src) {
    des_encrypt(static_cast<const des_ctx *>(ctx), n, dst, src);
}
void DecryptBlocks(const void *ctx, std::size_t n, std::uint8_t *dst, const std::uint8_t *src) {
    des_decrypt(static_cast<const des_ctx *>(ctx), n, dst, src);
}
}  // namespace

Bytes NettleDes(std::uint16_t mode, const Bytes &key, Bytes &iv, const Bytes &input) {
    des_ctx ctx;
    des_set_key(&ctx, key.data());  // weak keys are set up all the same
    Bytes out(input.size());
    const bool decrypt = (mode & 0x000F) != 0, cbc = (mode & 0x0F00) == CP_CBC;
    if (!cbc && !decrypt)
        des_encrypt(&ctx, input.size(), out.data(), input.data());
    else if (!cbc)
        des_decrypt(&ctx, input.size(), out.data(), input.data());
    else if (!decrypt)
        cbc_encrypt(&ctx, EncryptBlocks, DES_BLOCK_SIZE,
                    iv.data(), input.size(), out.data(), input.data());
    else
        cbc_decrypt(&ctx, DecryptBlocks, DES_BLOCK_SIZE,
                    iv.data(), input.size(), out.data(), input.data());
    return out;
}

}  // namespace sorvtest
