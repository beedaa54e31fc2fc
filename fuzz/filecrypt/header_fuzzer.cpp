// Reads any bytes as an encrypted file and checks header, key and seal under a fixed key.
// Most inputs are given a key check that fits, so that the seal check is reached too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_image.h"

namespace {

const std::uint8_t kUserKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
constexpr std::size_t kKeyCheckAt = 35;

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);

    CRYPTHEADER header;
    std::size_t head = size < CRYPT_HEADER_SIZE ? size : CRYPT_HEADER_SIZE;
    int read = ReadCryptHeaderBytes(file.data(), head, size, header);
    Require(read == CRYPT_OK || read == CRYPT_NOT_ENCRYPTED || read == CRYPT_BAD_HEADER);
    Require((read == CRYPT_NOT_ENCRYPTED) != IsEncryptedFileStart(size, file.data(), head));
    if (read == CRYPT_OK) {
        std::uint8_t again[CRYPT_HEADER_SIZE];
        EncodeCryptHeader(header, again);
        Require(std::memcmp(again, file.data(), CRYPT_HEADER_SIZE) == 0);

        // A key check that fits neither the user's key nor its variant is replaced, as the
        // top bits of its first byte choose, by one under the key, under the variant, or
        // left as it is.
        std::uint8_t key[8], variant[8];
        std::memcpy(key, kUserKey, 8);
        std::memcpy(variant, kUserKey, 8);
        DeriveKeyVariant(variant);
        std::uint8_t *check = file.data() + kKeyCheckAt;
        if (CheckKeyValue(check, key, CIPHER_SOFTWARE) != CRYPT_OK &&
            CheckKeyValue(check, variant, CIPHER_SOFTWARE) != CRYPT_OK && check[0] < 0xC0)
            MakeKeyCheck(check[0] < 0x80 ? key : variant, check, CIPHER_SOFTWARE);
    }

    int r = CheckSealedImage(file.data(), file.size(), kUserKey, CIPHER_SOFTWARE);
    switch (r) {
    case CRYPT_OK:
    case CRYPT_NOT_ENCRYPTED:
    case CRYPT_BAD_HEADER:
    case CRYPT_WRONG_KEY:
    case CRYPT_OLD_VERSION:
    case CRYPT_NO_SEAL:
    case CRYPT_SEAL_MISMATCH:
        break;
    default:
        Require(false);
    }
    Require(r == read || read == CRYPT_OK);
    return 0;
}
