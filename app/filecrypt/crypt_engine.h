// The per-file engine: encrypts or decrypts one file in place under its own name and
// reports the outcome as a result code (result_codes.h). The new contents are written
// to a temporary file beside it and take the file's name only when complete and on the
// disk; every failure, and every change another program makes to the file meanwhile,
// leaves the file as it was. The file is locked while it is processed: a second run on
// it gets 120 at once. One file operation at a time in a thread: each thread has its
// own seal question and progress function, and several threads may run software
// operations on different files at once; the board serves one thread only.
#ifndef VELM_APP_FILECRYPT_CRYPT_ENGINE_H
#define VELM_APP_FILECRYPT_CRYPT_ENGINE_H

#include <cstdint>
#include <optional>
#include <string>

#include "app/filecrypt/crypt_data.h"
#include "app/filecrypt/file_replace.h"

// userKey is the 8-byte value of the user's key and is never changed; cipher is the
// cipher selector (CIPHER_SOFTWARE or CIPHER_BOARD).
int EncryptOneFile(const std::string &path, const std::uint8_t *userKey, bool withSeal,
                   std::uint16_t cipher);

// checkSeal: check the file seal before anything is decrypted. 150 and 161 leave the
// file waiting for FinishSealQuestion; 160 means decrypted, but no seal was possible.
int DecryptOneFile(const std::string &path, const std::uint8_t *userKey, bool checkSeal,
                   std::uint16_t cipher);

// The checks of an encryption (forDecrypt false) or a decryption, up to and including
// the key check. Changes nothing on disk.
int CheckOneFile(const std::string &path, const std::uint8_t *userKey, bool forDecrypt,
                 std::uint16_t cipher);

// Decrypts the file at path onto out (a pipe or a terminal) with no file written on the
// way, and leaves the file as it is. The checks are those of a decryption, and with
// checkSeal the seal is checked before the first plain byte is written: 150 and 161 end
// the operation with nothing written (no question follows); 160 comes after the plain
// bytes of a version 0 file. CRYPT_WRITE_ERROR when out takes no more bytes, and
// CRYPT_READ_ERROR when the file changed while it was read.
int DecryptOneFileTo(const std::string &path, const std::uint8_t *userKey, bool checkSeal,
                     std::uint16_t cipher, int out);

// For a run that replaces many files of one folder together: EncryptOneFile and
// DecryptOneFile, except that a file which gets as far as its replacement is left in
// staged instead, its output complete and on the disk, for ReplaceGroup (file_replace.h).
// The result stands once ReplaceGroup gives 0 for the file; a nonzero outcome there
// replaces it. Nothing is staged on any other path, a seal question's included.
// Interrupts are the caller's to hold until the file is replaced.
int EncryptOneFileStaged(const std::string &path, const std::uint8_t *userKey, bool withSeal,
                         std::uint16_t cipher, std::optional<Replacement> &staged);
int DecryptOneFileStaged(const std::string &path, const std::uint8_t *userKey, bool checkSeal,
                         std::uint16_t cipher, std::optional<Replacement> &staged);

// Only right after DecryptOneFile returned 150 or 161 for path: decryptAnyway false
// keeps the encrypted file, true decrypts it without the seal check.
int FinishSealQuestion(const std::string &path, const std::uint8_t *userKey, bool decryptAnyway);

// Reports the progress of every pass over a file's data in the calling thread to
// progress, which may carry its caller's object; an empty function (or nullptr) for none.
void SetCryptProgress(CryptProgress progress);

#endif
