/*
 * Runs the checks in sequence, each returning its code at the first failure: header, file key and
 * initial value, presence of a seal, then a SealChain over header and data whose result is
 * compared with the stored seal.
 */
#include "app/filecrypt/file_image.h"

#include <cstring>
#include <vector>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_seal.h"
#include "shared/wipe.h"

int CheckSealedImage(const std::uint8_t *file, std::size_t n, const std::uint8_t *userKey,
                     std::uint16_t cipher) {
    CRYPTHEADER header;
    std::size_t headLength = n < CRYPT_HEADER_SIZE ? n : CRYPT_HEADER_SIZE;
    int r = ReadCryptHeaderBytes(file, headLength, n, header);
    if (r != CRYPT_OK)
        return r;

    // AcceptCryptHeader may replace the key by its variant, so it works on a copy.
    SecretBytes<8> key;
    std::memcpy(key.data(), userKey, 8);
    std::uint8_t iv[8];
    if ((r = AcceptCryptHeader(header, key.data(), cipher, iv)) != CRYPT_OK)
        return r;
    if ((r = SealPresence(header)) != CRYPT_OK)
        return r;

    SealChain chain(key.data(), iv, cipher);
    // A header short of 64 bytes has already returned, so the range cannot run backwards; at n =
    // 64 it is empty.
    std::vector<std::uint8_t> data(file + CRYPT_HEADER_SIZE, file + n);
    std::uint8_t seal[8];
    if ((r = chain.AddHeader(header)) != CRYPT_OK || (r = chain.Add(data.data(), data.size())) ||
        (r = chain.Finish(seal)) != CRYPT_OK)
        return r;
    return CompareSeal(header, seal);
}
