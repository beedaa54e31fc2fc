// The 64-byte header of an encrypted file, CRYPTHEADER: its byte layout, recognition,
// the initial value and the choice of the file key. Written as version 2, read as
// versions 0, 1 and 2 (higher versions like 2). A CRYPTHEADER always holds the bytes as
// they stand in the file; the initial value in clear is handed out separately.
#ifndef VELM_APP_FILECRYPT_CRYPTHEADER_H
#define VELM_APP_FILECRYPT_CRYPTHEADER_H

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t CRYPT_HEADER_SIZE = 64;
// The signature: CD 20, the letters "ZOV", 1A.
inline constexpr std::uint8_t CRYPT_MAGIC[6] = {0xCD, 0x20, 'Z', 'O', 'V', 0x1A};
// A file of this many bytes or fewer is never taken as encrypted.
inline constexpr std::uint64_t CRYPT_PROBE_SIZE = 7;
inline constexpr std::uint8_t CRYPT_VERSION_WRITTEN = 2;
// attrMarker: attributes saved; sealFlag: a seal stored. 00 in sealFlag: no seal.
inline constexpr std::uint8_t CRYPT_FLAG_SET = 0xFF;

// The fields in file order, at the offsets noted. ivBlock holds the initial value for
// version 0, from version 1 on the initial value encrypted once more under the file key.
// keyCheck is the maker tag encrypted under the file key. attrMarker FF: attributes holds
// the DOS attribute byte of the plain file. sealFlag 00: no seal, FF: seal stored.
struct CRYPTHEADER {
    std::uint8_t magic[6] = {0xCD, 0x20, 'Z', 'O', 'V', 0x1A}; //  0
    std::uint8_t reserved6 = 0;                                //  6
    std::uint32_t plainLength = 0;                             //  7, little-endian in the file
    std::uint8_t reserved11[16] = {};                          // 11
    std::uint8_t ivBlock[8] = {};                              // 27
    std::uint8_t keyCheck[8] = {};                             // 35
    std::uint8_t attrMarker = 0;                               // 43
    std::uint8_t attributes = 0;                               // 44
    std::uint8_t sealFlag = 0;                                 // 45
    std::uint8_t seal[8] = {};                                 // 46
    std::uint8_t version = 0;                                  // 54
    std::uint8_t reserved55[9] = {};                           // 55
};

// The 64 bytes of the header as they lie in the file, and back.
void EncodeCryptHeader(const CRYPTHEADER &header, std::uint8_t *out);
void DecodeCryptHeader(const std::uint8_t *in, CRYPTHEADER &header);

// True when a file of fileLength bytes whose first n bytes are head counts as encrypted:
// longer than 7 bytes and starting with the signature.
bool IsEncryptedFileStart(std::uint64_t fileLength, const std::uint8_t *head, std::size_t n);

// Reads the header of a file to decrypt from its first n bytes (n up to 64; fewer when
// the file or the read was shorter). Returns 0, CRYPT_NOT_ENCRYPTED when the file is 7
// bytes or fewer or lacks the signature, CRYPT_BAD_HEADER when the 7-byte probe or the
// 64-byte header is incomplete.
int ReadCryptHeaderBytes(const std::uint8_t *head, std::size_t n, std::uint64_t fileLength,
                         CRYPTHEADER &header);

// Starts the header of a file to encrypt: writes the signature, clears seal and the
// reserved bytes, turns key into its variant (the file key from here on) and stores its
// key check value. Returns 0 or CRYPT_BOARD_ERROR.
int PrepareHeader(CRYPTHEADER &header, std::uint8_t *key, std::uint16_t cipher);

// Starts the header record for a decryption: writes the signature and clears keyCheck.
void ResetHeader(CRYPTHEADER &header);

// Records the plain file: its length, its attribute byte (attrMarker FF), version 2 and
// no seal yet.
void DescribePlainFile(CRYPTHEADER &header, std::uint32_t plainLength, std::uint8_t attributes);

// The writer's initial value from 8 random bytes (drawn from the operating system for
// every file): seed encrypted under the file key gives iv (8 bytes); ivBlock receives iv
// encrypted once more. Returns 0 or CRYPT_BOARD_ERROR.
int MakeInitialValue(CRYPTHEADER &header, const std::uint8_t *fileKey, std::uint16_t cipher,
                     const std::uint8_t *seed, std::uint8_t *iv);

// Settles the file key of a header read for decryption. key (8 bytes) holds the user's
// key and becomes the file key: the user's key when keyCheck matches it, else its
// variant when that matches and version is 2 or more. Returns 0, CRYPT_WRONG_KEY (key
// left as given) or CRYPT_BOARD_ERROR.
int SettleFileKey(const CRYPTHEADER &header, std::uint8_t *key, std::uint16_t cipher);

// The initial value in clear: ivBlock decrypted under the file key from version 1 on,
// ivBlock itself for version 0. Returns 0 or CRYPT_BOARD_ERROR.
int RecoverInitialValue(const CRYPTHEADER &header, const std::uint8_t *fileKey,
                        std::uint16_t cipher, std::uint8_t *iv);

// SettleFileKey followed by RecoverInitialValue.
int AcceptCryptHeader(const CRYPTHEADER &header, std::uint8_t *key, std::uint16_t cipher,
                      std::uint8_t *iv);

#endif
