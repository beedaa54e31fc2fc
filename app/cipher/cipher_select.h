// The engine's cipher selector: every DES request for file data, initial value and key
// check goes to the software library (selector 0) or to the board library (selector 1).
// The selector is one branch around the library call; the software library's shared
// registers take one request at a time, whichever thread sends it.
#ifndef VELM_APP_CIPHER_CIPHER_SELECT_H
#define VELM_APP_CIPHER_CIPHER_SELECT_H

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "boardlib/quadrel.h"
#include "shared/cryptparam.h"
#include "softcipher/sorvane.h"

// Values of the cipher selector. Only CIPHER_BOARD sends requests to the board.
inline constexpr std::uint16_t CIPHER_SOFTWARE = 0;
inline constexpr std::uint16_t CIPHER_BOARD = 1;

// The largest run the program sends in one request: 4096 blocks, 32 KB.
inline constexpr std::uint16_t CIPHER_MAX_BLOCKS = 4096;

// Sends the request to the library the selector names and returns that library's code:
// always 0 from the software library, 0 or a BOARD_E_* code from the board.
inline std::uint16_t RunCipherRequest(std::uint16_t cipher, CRYPTPARAM &request) {
    if (cipher == CIPHER_BOARD)
        return QUADREL(&request);
    static std::mutex softLibrary;
    const std::lock_guard lock(softLibrary);
    return SORVANE(&request);
}

// One 8-byte block in place, ECB, under key; direction is CP_ENCRYPT or CP_DECRYPT.
inline std::uint16_t CipherBlock(std::uint16_t cipher, const std::uint8_t *key, std::uint8_t *block,
                                 std::uint16_t direction) {
    CRYPTPARAM request{
        block, block, key, nullptr, 0, static_cast<std::uint16_t>(CP_ECB | direction), 1};
    return RunCipherRequest(cipher, request);
}

// blockCount blocks (1 to CIPHER_MAX_BLOCKS) in place, CBC from chain, under key. The
// libraries do not hand back the chaining value: the caller carries it (for encryption
// the last output block, for decryption the last input block).
inline std::uint16_t CipherChain(std::uint16_t cipher, const std::uint8_t *key,
                                 const std::uint8_t *chain, std::uint8_t *data,
                                 std::uint16_t blockCount, std::uint16_t direction) {
    CRYPTPARAM request{
        data, data, key, chain, 0, static_cast<std::uint16_t>(CP_CBC | direction), blockCount};
    return RunCipherRequest(cipher, request);
}

// The software library keeps the key of its last request in its key register. After work
// under a secret key, this replaces it by the zero key, so that no secret stays there.
inline void ForgetSoftKey() {
    static const std::uint8_t zeroKey[8] = {};
    std::uint8_t block[8] = {};
    CipherBlock(CIPHER_SOFTWARE, zeroKey, block, CP_ENCRYPT);
}

// Calls ForgetSoftKey when it goes out of scope, on every return path.
struct ScopedSoftKeyForget {
    ScopedSoftKeyForget() = default;
    ScopedSoftKeyForget(const ScopedSoftKeyForget &) = delete;
    ScopedSoftKeyForget &operator=(const ScopedSoftKeyForget &) = delete;
    ~ScopedSoftKeyForget() { ForgetSoftKey(); }
};

#endif
