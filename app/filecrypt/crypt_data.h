// The engine's passes over file data, 32 KB at a time through one caller-owned work area:
// encrypting a plain file into a new encrypted file (its seal computed on the way),
// checking the seal of an encrypted file, and decrypting one (its seal checked on the
// way). Each returns 0 or a result code and never touches a file other than the two
// descriptors it is given.
#ifndef VELM_APP_FILECRYPT_CRYPT_DATA_H
#define VELM_APP_FILECRYPT_CRYPT_DATA_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/filecrypt/cryptheader.h"

// The size of every chunk the engine reads, and of its work area: five chunks, in which
// the seal may run up to three chunks behind the data chain.
inline constexpr std::size_t CRYPT_CHUNK_SIZE = 32768;
inline constexpr std::size_t CRYPT_WORK_CHUNKS = 5;
inline constexpr std::size_t CRYPT_WORK_SIZE = CRYPT_WORK_CHUNKS * CRYPT_CHUNK_SIZE;

class SealChain;

// Called after every chunk with the bytes done so far and the bytes of the whole pass.
// It carries whatever it needs of its caller; an empty function reports nothing.
using CryptProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Writes the encrypted file to out: header (a fresh random initial value, with sealFlag
// FF when withSeal), the padded CBC data of header.plainLength bytes read from plain,
// and the seal. CRYPT_READ_ERROR when plain ends early.
int EncryptData(int plain, int out, CRYPTHEADER &header, const std::uint8_t *fileKey,
                std::uint16_t cipher, bool withSeal, std::uint8_t *work,
                const CryptProgress &progress);

// Checks the stored seal of the encrypted file enc against its header, file key and
// initial value iv. 0, CRYPT_NO_SEAL, CRYPT_SEAL_MISMATCH, CRYPT_READ_ERROR or
// CRYPT_BOARD_ERROR.
int VerifySeal(int enc, const CRYPTHEADER &header, const std::uint8_t *fileKey,
               const std::uint8_t *iv, std::uint16_t cipher, std::uint8_t *buffer,
               const CryptProgress &progress);

// Decrypts the data part of enc from iv and writes at most plainLength bytes to out;
// bytes of an incomplete last block cannot be decrypted and are not written. A seal
// given (its header already added) is fed every byte read on the way. out is the
// engine's own output, synced while it is written, unless toCaller: then it belongs to
// the caller, whose file or pipe is only written.
int DecryptData(int enc, int out, std::uint32_t plainLength, const std::uint8_t *fileKey,
                const std::uint8_t *iv, std::uint16_t cipher, SealChain *seal, std::uint8_t *work,
                const CryptProgress &progress, bool toCaller = false);

#endif
