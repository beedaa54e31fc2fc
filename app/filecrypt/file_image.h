// The reader's checks on a whole encrypted file held in memory: header, key and seal,
// in the order the per-file engine makes them. For tests, tools and fuzzing; the engine
// itself streams from the file.
#ifndef VELM_APP_FILECRYPT_FILE_IMAGE_H
#define VELM_APP_FILECRYPT_FILE_IMAGE_H

#include <cstddef>
#include <cstdint>

// Checks file (n bytes) under the user's key (8 bytes, not changed) with the cipher
// selector. Returns 0 when the seal matches, else the first code the engine would meet:
// CRYPT_NOT_ENCRYPTED, CRYPT_BAD_HEADER, CRYPT_WRONG_KEY, CRYPT_OLD_VERSION,
// CRYPT_NO_SEAL, CRYPT_SEAL_MISMATCH or CRYPT_BOARD_ERROR.
int CheckSealedImage(const std::uint8_t *file, std::size_t n, const std::uint8_t *userKey,
                     std::uint16_t cipher);

#endif
