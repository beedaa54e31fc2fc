// DES for the key file and the password values: always the software library, ECB.
// After work under a secret key, ForgetSoftKey (cipher_select.h) leaves no trace of it
// in the library.
#ifndef VELM_APP_CIPHER_SOFT_DES_H
#define VELM_APP_CIPHER_SOFT_DES_H

#include <cstdint>

#include "app/cipher/cipher_select.h"

// blockCount blocks in place, ECB under key; direction CP_ENCRYPT or CP_DECRYPT.
inline void SoftEcbRun(const std::uint8_t *key, std::uint8_t *data, std::uint16_t blockCount,
                       std::uint16_t direction) {
    CRYPTPARAM request{
        data, data, key, nullptr, 0, static_cast<std::uint16_t>(CP_ECB | direction), blockCount};
    RunCipherRequest(CIPHER_SOFTWARE, request);
}

// One block in place, ECB under key.
inline void SoftEcbBlock(const std::uint8_t *key, std::uint8_t *block, std::uint16_t direction) {
    CipherBlock(CIPHER_SOFTWARE, key, block, direction);
}

#endif
