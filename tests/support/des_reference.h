// DES from nettle, independent of both cipher libraries: the tests' one reference for what
// a block, a chain, a cipher request or a whole encrypted file must hold.
#ifndef VELM_TESTS_SUPPORT_DES_REFERENCE_H
#define VELM_TESTS_SUPPORT_DES_REFERENCE_H

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "shared/cryptparam.h"
#include "tests/support/hex.h"

namespace reference {

using Block = std::array<std::uint8_t, 8>;
using Bytes = std::vector<std::uint8_t>;

inline Block Encrypt(const std::uint8_t *key, const std::uint8_t *in) {
    des_ctx ctx;
    des_set_key(&ctx, key); // weak keys are set up all the same
    Block out;
    des_encrypt(&ctx, 8, out.data(), in);
    return out;
}

inline Block Decrypt(const std::uint8_t *key, const std::uint8_t *in) {
    des_ctx ctx;
    des_set_key(&ctx, key);
    Block out;
    des_decrypt(&ctx, 8, out.data(), in);
    return out;
}

// CBC encryption of data (a multiple of 8 bytes) in place; returns the last block.
inline Block CbcEncrypt(const std::uint8_t *key, Block chain, std::uint8_t *data, std::size_t n) {
    for (std::size_t at = 0; at < n; at += 8) {
        for (int i = 0; i < 8; ++i)
            chain[i] ^= data[at + i];
        chain = Encrypt(key, chain.data());
        std::memcpy(data + at, chain.data(), 8);
    }
    return chain;
}

inline void CbcDecrypt(const std::uint8_t *key, Block chain, std::uint8_t *data, std::size_t n) {
    for (std::size_t at = 0; at < n; at += 8) {
        Block in;
        std::memcpy(in.data(), data + at, 8);
        Block out = Decrypt(key, in.data());
        for (int i = 0; i < 8; ++i)
            data[at + i] = out[i] ^ chain[i];
        chain = in;
    }
}

// ECB over whole blocks.
inline Bytes Ecb(const Bytes &key, const Bytes &data, bool decrypt) {
    des_ctx ctx;
    des_set_key(&ctx, key.data());
    Bytes out(data.size());
    (decrypt ? des_decrypt : des_encrypt)(&ctx, data.size(), out.data(), data.data());
    return out;
}

// What a cipher request with this mode word, key and chaining value (absent: zero) must
// give for in. In CBC mode the chaining value after the run goes to chainOut, if given.
inline Bytes Request(const Bytes &in, const std::uint8_t *key, const std::uint8_t *iv,
                     std::uint16_t mode, std::uint8_t *chainOut = nullptr) {
    des_ctx ctx;
    des_set_key(&ctx, key);
    Bytes out(in.size());
    const bool cbc = (mode & 0x0F00) == CP_CBC;
    const bool decrypt = (mode & 0x000F) != 0;
    std::uint8_t chain[8];
    for (int i = 0; i < 8; ++i)
        chain[i] = iv ? iv[i] : 0;
    nettle_cipher_func *encryptBlocks = [](const void *c, std::size_t n, std::uint8_t *d,
                                           const std::uint8_t *s) {
        des_encrypt(static_cast<const des_ctx *>(c), n, d, s);
    };
    nettle_cipher_func *decryptBlocks = [](const void *c, std::size_t n, std::uint8_t *d,
                                           const std::uint8_t *s) {
        des_decrypt(static_cast<const des_ctx *>(c), n, d, s);
    };
    if (cbc && !decrypt)
        cbc_encrypt(&ctx, encryptBlocks, 8, chain, in.size(), out.data(), in.data());
    else if (cbc)
        cbc_decrypt(&ctx, decryptBlocks, 8, chain, in.size(), out.data(), in.data());
    else
        (decrypt ? des_decrypt : des_encrypt)(&ctx, in.size(), out.data(), in.data());
    if (cbc && chainOut != nullptr)
        std::memcpy(chainOut, chain, 8);
    return out;
}

// n bytes of test data, the same for the same seed.
inline Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto &x : b)
        x = static_cast<std::uint8_t>(gen());
    return b;
}

// The first 8 bytes of hex digits as a block.
inline Block FromHex(const char *hex) {
    const Bytes bytes = testhex::FromHex(std::string(hex, 16));
    Block b{};
    std::memcpy(b.data(), bytes.data(), 8);
    return b;
}

// A block (or n bytes) as hex digits.
inline std::string ToHex(const std::uint8_t *p, std::size_t n = 8) {
    return testhex::ToHex(p, n);
}

} // namespace reference

#endif
