// Result codes of the per-file engine and of the units it builds on: 0 for
// success, 100 to 180 grouped by tens. Every caller and message table uses these names.
#ifndef VELM_APP_CIPHER_RESULT_CODES_H
#define VELM_APP_CIPHER_RESULT_CODES_H

inline constexpr int CRYPT_OK = 0;
// The file may not be processed.
inline constexpr int CRYPT_TEMP_NAME = 100;  // temporary or backup name, or not a plain file
inline constexpr int CRYPT_EXCLUDED = 101;   // on the exclusion list, or a program file
inline constexpr int CRYPT_EMPTY_FILE = 103; // the file has 0 bytes
// Header and key.
inline constexpr int CRYPT_BAD_HEADER = 110;    // header cut, or data part of the wrong length
inline constexpr int CRYPT_ENCRYPTED = 111;     // already encrypted
inline constexpr int CRYPT_NOT_ENCRYPTED = 112; // not encrypted
inline constexpr int CRYPT_WRONG_KEY = 113;     // the key does not belong to the file
// Reading and writing.
inline constexpr int CRYPT_READ_ERROR = 120;
inline constexpr int CRYPT_WRITE_ERROR = 121;
inline constexpr int CRYPT_NO_MEMORY = 130; // no room for the data buffer
inline constexpr int CRYPT_LOG_ERROR = 140; // the log line could not be written
// File seal.
inline constexpr int CRYPT_SEAL_MISMATCH = 150; // the stored seal does not match
inline constexpr int CRYPT_OLD_VERSION = 160;   // decrypted, but version 0 carries no seal
inline constexpr int CRYPT_NO_SEAL = 161;       // no seal stored
inline constexpr int CRYPT_NO_SPACE = 170;      // not enough free space on the drive
inline constexpr int CRYPT_BOARD_ERROR = 180;   // the cipher board reported an error

#endif
