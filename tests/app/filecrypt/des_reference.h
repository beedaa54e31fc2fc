// DES from nettle, independent of both cipher libraries: the tests' reference for
// what a block, a chain or a whole encrypted file must hold.
#ifndef VELM_TESTS_APP_FILECRYPT_DES_REFERENCE_H
#define VELM_TESTS_APP_FILECRYPT_DES_REFERENCE_H

#include <nettle/des.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace reference {

using Block = std::array<std::uint8_t, 8>;

inline Block Encrypt(const std::uint8_t *key, const std::uint8_t *in) {
    des_ctx ctx;
    des_set_key(&ctx, key);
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

inline Block FromHex(const char *hex) {
    Block b{};
    for (int i = 0; i < 8; ++i)
        b[i] = std::uint8_t(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
    return b;
}

inline std::string ToHex(const std::uint8_t *p, std::size_t n = 8) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

} // namespace reference

#endif
