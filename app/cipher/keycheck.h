// Key handling of the file format: the one-way value, the key variant (the file key of
// version 2 files) and the key check value stored in every header. All DES work is one
// ECB block; the one-way value and the variant always use the software library.
#ifndef VELM_APP_CIPHER_KEYCHECK_H
#define VELM_APP_CIPHER_KEYCHECK_H

#include <cstdint>

// block (8 bytes) = E(k1, block) XOR E(k2, block) under the two fixed one-way keys.
// The block cannot be worked back from the result. Cannot fail.
void OneWayValue(std::uint8_t *block);

// key (8 bytes) is replaced by its key variant. Callers that still need the key pass a
// copy. Cannot fail.
void DeriveKeyVariant(std::uint8_t *key);

// out (8 bytes) = the maker tag encrypted under fileKey, through the cipher selector
// (CIPHER_SOFTWARE or CIPHER_BOARD). Returns 0, or CRYPT_BOARD_ERROR when the board fails.
int MakeKeyCheck(const std::uint8_t *fileKey, std::uint8_t *out, std::uint16_t cipher);

// Decrypts a copy of stored (8 bytes, left unchanged) under key through the selector.
// Returns 0 when it gives the maker tag, CRYPT_WRONG_KEY when it does not,
// CRYPT_BOARD_ERROR when the board fails.
int CheckKeyValue(const std::uint8_t *stored, const std::uint8_t *key, std::uint16_t cipher);

#endif
