/*
 * Converts the crypt header between its record in memory and its bytes at the start of an
 * encrypted file, and settles the file key and initial value that go with it. For an encryption,
 * PrepareHeader turns the caller's key copy into the file key, which MakeInitialValue then needs.
 * For a decryption, ReadCryptHeaderBytes fills the record first, and AcceptCryptHeader then finds
 * the file key and recovers the initial value. Key buffers are changed in place, so callers pass a
 * working copy.
 */
#include "app/filecrypt/cryptheader.h"

#include <cstring>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "shared/wipe.h"

namespace {

// Byte offsets of the fields in the file.
constexpr std::size_t kMagicAt = 0, kReserved6At = 6, kPlainLengthAt = 7, kReserved11At = 11,
                      kIvBlockAt = 27, kKeyCheckAt = 35, kAttrMarkerAt = 43, kAttributesAt = 44,
                      kSealFlagAt = 45, kSealAt = 46, kVersionAt = 54, kReserved55At = 55;
// The last field starts at 55 and takes 9 bytes, so the header is 64 bytes long.
static_assert(kReserved55At + 9 == CRYPT_HEADER_SIZE);

} // namespace

// Fields are written one by one, so struct padding and the machine's byte order never reach the
// file. The length goes low byte first: 0x00012345 becomes 45 23 01 00 at offsets 7 to 10.
void EncodeCryptHeader(const CRYPTHEADER &h, std::uint8_t *out) {
    std::memcpy(out + kMagicAt, h.magic, 6);
    out[kReserved6At] = h.reserved6;
    for (int i = 0; i < 4; ++i)
        out[kPlainLengthAt + i] = std::uint8_t(h.plainLength >> (8 * i));
    std::memcpy(out + kReserved11At, h.reserved11, 16);
    std::memcpy(out + kIvBlockAt, h.ivBlock, 8);
    std::memcpy(out + kKeyCheckAt, h.keyCheck, 8);
    out[kAttrMarkerAt] = h.attrMarker;
    out[kAttributesAt] = h.attributes;
    out[kSealFlagAt] = h.sealFlag;
    std::memcpy(out + kSealAt, h.seal, 8);
    out[kVersionAt] = h.version;
    std::memcpy(out + kReserved55At, h.reserved55, 9);
}

void DecodeCryptHeader(const std::uint8_t *in, CRYPTHEADER &h) {
    std::memcpy(h.magic, in + kMagicAt, 6);
    h.reserved6 = in[kReserved6At];
    // Cleared first because the loop ORs its bytes in.
    h.plainLength = 0;
    for (int i = 0; i < 4; ++i)
        h.plainLength |= std::uint32_t(in[kPlainLengthAt + i]) << (8 * i);
    std::memcpy(h.reserved11, in + kReserved11At, 16);
    std::memcpy(h.ivBlock, in + kIvBlockAt, 8);
    std::memcpy(h.keyCheck, in + kKeyCheckAt, 8);
    h.attrMarker = in[kAttrMarkerAt];
    h.attributes = in[kAttributesAt];
    h.sealFlag = in[kSealFlagAt];
    std::memcpy(h.seal, in + kSealAt, 8);
    h.version = in[kVersionAt];
    std::memcpy(h.reserved55, in + kReserved55At, 9);
}

// n is tested before the compare, so a short buffer is not read past its end.
bool IsEncryptedFileStart(std::uint64_t fileLength, const std::uint8_t *head, std::size_t n) {
    return fileLength > CRYPT_PROBE_SIZE && n >= sizeof CRYPT_MAGIC &&
           std::memcmp(head, CRYPT_MAGIC, sizeof CRYPT_MAGIC) == 0;
}

int ReadCryptHeaderBytes(const std::uint8_t *head, std::size_t n, std::uint64_t fileLength,
                         CRYPTHEADER &header) {
    if (fileLength <= CRYPT_PROBE_SIZE)
        return CRYPT_NOT_ENCRYPTED;
    // The file is longer than the probe, so this few bytes means a short read.
    if (n < CRYPT_PROBE_SIZE)
        return CRYPT_BAD_HEADER;
    if (!IsEncryptedFileStart(fileLength, head, n))
        return CRYPT_NOT_ENCRYPTED;
    // A 40-byte file with the magic ends here as a bad header; without the magic it was already
    // reported as not encrypted.
    if (n < CRYPT_HEADER_SIZE)
        return CRYPT_BAD_HEADER;
    DecodeCryptHeader(head, header);
    return CRYPT_OK;
}

int PrepareHeader(CRYPTHEADER &header, std::uint8_t *key, std::uint16_t cipher) {
    std::memcpy(header.magic, CRYPT_MAGIC, sizeof CRYPT_MAGIC);
    header.reserved6 = 0;
    std::memset(header.reserved11, 0, sizeof header.reserved11);
    std::memset(header.seal, 0, sizeof header.seal);
    std::memset(header.reserved55, 0, sizeof header.reserved55);
    // The key check is made from the variant, the key SettleFileKey tries second.
    DeriveKeyVariant(key);
    return MakeKeyCheck(key, header.keyCheck, cipher);
}

// Fields other than these two keep their old values until a header is decoded.
void ResetHeader(CRYPTHEADER &header) {
    std::memcpy(header.magic, CRYPT_MAGIC, sizeof CRYPT_MAGIC);
    std::memset(header.keyCheck, 0, sizeof header.keyCheck);
}

void DescribePlainFile(CRYPTHEADER &header, std::uint32_t plainLength, std::uint8_t attributes) {
    header.plainLength = plainLength;
    header.version = CRYPT_VERSION_WRITTEN;
    header.sealFlag = 0;
    std::memset(header.seal, 0, sizeof header.seal);
    header.attrMarker = CRYPT_FLAG_SET;
    header.attributes = attributes;
}

// The seed encrypted once is the initial value, encrypted twice the stored block, so one
// decryption of the block gives the value back. Header and iv are set only when both steps
// succeed.
int MakeInitialValue(CRYPTHEADER &header, const std::uint8_t *fileKey, std::uint16_t cipher,
                     const std::uint8_t *seed, std::uint8_t *iv) {
    SecretBytes<8> value;
    std::memcpy(value.data(), seed, 8);
    if (CipherBlock(cipher, fileKey, value.data(), CP_ENCRYPT) != 0)
        return CRYPT_BOARD_ERROR;
    std::uint8_t stored[8];
    std::memcpy(stored, value.data(), 8);
    if (CipherBlock(cipher, fileKey, stored, CP_ENCRYPT) != 0)
        return CRYPT_BOARD_ERROR;
    std::memcpy(header.ivBlock, stored, 8);
    std::memcpy(iv, value.data(), 8);
    return CRYPT_OK;
}

// Tries the key as given, then its variant; key changes only when the variant is accepted.
int SettleFileKey(const CRYPTHEADER &header, std::uint8_t *key, std::uint16_t cipher) {
    if (CheckKeyValue(header.keyCheck, key, cipher) == CRYPT_OK)
        return CRYPT_OK;
    SecretBytes<8> variant;
    std::memcpy(variant.data(), key, 8);
    DeriveKeyVariant(variant.data());
    int r = CheckKeyValue(header.keyCheck, variant.data(), cipher);
    if (r != CRYPT_OK)
        return r;
    // A match of the variant counts only from this version on.
    if (header.version < CRYPT_VERSION_WRITTEN)
        return CRYPT_WRONG_KEY;
    std::memcpy(key, variant.data(), 8);
    return CRYPT_OK;
}

int RecoverInitialValue(const CRYPTHEADER &header, const std::uint8_t *fileKey,
                        std::uint16_t cipher, std::uint8_t *iv) {
    std::uint8_t value[8];
    std::memcpy(value, header.ivBlock, 8);
    // Version 0 stores the initial value itself, later versions its encrypted form.
    if (header.version >= 1 && CipherBlock(cipher, fileKey, value, CP_DECRYPT) != 0)
        return CRYPT_BOARD_ERROR;
    std::memcpy(iv, value, 8);
    return CRYPT_OK;
}

int AcceptCryptHeader(const CRYPTHEADER &header, std::uint8_t *key, std::uint16_t cipher,
                      std::uint8_t *iv) {
    // The key comes first, since recovering the value may decrypt with it; a refused key leaves iv
    // untouched.
    int r = SettleFileKey(header, key, cipher);
    return r != CRYPT_OK ? r : RecoverInitialValue(header, key, cipher, iv);
}
