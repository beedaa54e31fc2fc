// Reference results for cipher requests, from nettle's DES, and random test data.
#ifndef VELM_TESTS_BOARDLIB_DES_REFERENCE_H
#define VELM_TESTS_BOARDLIB_DES_REFERENCE_H

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstdint>
#include <random>
#include <vector>

#include "shared/cryptparam.h"

namespace testing_des {

using Bytes = std::vector<std::uint8_t>;

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on every platform and
// a failure can be repeated.
inline Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto &x : b)
        x = static_cast<std::uint8_t>(gen());
    return b;
}

// What a request with this key, chaining value and mode must give for in.
inline Bytes Reference(const Bytes &in, const std::uint8_t key[8], const std::uint8_t iv[8],
                       std::uint16_t mode) {
    des_ctx ctx;
    // The result, which reports weak keys, is ignored: nettle sets up the key schedule for them
    // too.
    des_set_key(&ctx, key);
    Bytes out(in.size());
    const bool cbc = (mode & 0x0F00) == CP_CBC;
    // Any value but zero in the low four bits decrypts, so a mode of 0x0F05 does.
    const bool decrypt = (mode & 0x000F) != 0;
    // A copy, because nettle writes the next chaining value back into it. Without an iv the chain
    // starts at zero.
    std::uint8_t chain[8];
    for (int i = 0; i < 8; ++i)
        chain[i] = iv ? iv[i] : 0;
    // nettle's CBC functions pass the context as const void *, while the DES functions take a
    // des_ctx; the lambda bridges the two without calling through a cast function pointer.
    nettle_cipher_func *encrypt = [](const void *c, std::size_t n, std::uint8_t *d,
                                     const std::uint8_t *s) {
        des_encrypt(static_cast<const des_ctx *>(c), n, d, s);
    };
    nettle_cipher_func *decrypt_block = [](const void *c, std::size_t n, std::uint8_t *d,
                                           const std::uint8_t *s) {
        des_decrypt(static_cast<const des_ctx *>(c), n, d, s);
    };
    if (cbc && !decrypt) {
        cbc_encrypt(&ctx, encrypt, 8, chain, in.size(), out.data(), in.data());
    } else if (cbc) {
        cbc_decrypt(&ctx, decrypt_block, 8, chain, in.size(), out.data(), in.data());
    } else {
        (decrypt ? des_decrypt : des_encrypt)(&ctx, in.size(), out.data(), in.data());
    }
    return out;
}

} // namespace testing_des

#endif
