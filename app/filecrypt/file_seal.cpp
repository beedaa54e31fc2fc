#include "app/filecrypt/file_seal.h"

#include <algorithm>
#include <cstring>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"

void SealImage(const CRYPTHEADER &header, std::uint8_t *out) {
    CRYPTHEADER image = header;
    std::memset(image.seal, 0, sizeof image.seal);
    EncodeCryptHeader(image, out);
}

int SealPresence(const CRYPTHEADER &header) {
    if (header.version == 0)
        return CRYPT_OLD_VERSION;
    return header.sealFlag == 0 ? CRYPT_NO_SEAL : CRYPT_OK;
}

int CompareSeal(const CRYPTHEADER &header, const std::uint8_t *computed) {
    std::uint8_t difference = 0;
    for (int i = 0; i < 8; ++i)
        difference |= header.seal[i] ^ computed[i];
    return difference == 0 ? CRYPT_OK : CRYPT_SEAL_MISMATCH;
}

SealChain::SealChain(const std::uint8_t *fileKey, const std::uint8_t *iv, std::uint16_t cipher)
    : cipher_(cipher) {
    std::memcpy(key_.data(), fileKey, 8);
    std::memcpy(chain_.data(), iv, 8);
}

int SealChain::RunBlocks(std::uint8_t *data, std::size_t blocks) {
    while (blocks > 0 && !failed_) {
        std::uint16_t run = blocks < CIPHER_MAX_BLOCKS ? std::uint16_t(blocks) : CIPHER_MAX_BLOCKS;
        if (CipherChain(cipher_, key_.data(), chain_.data(), data, run, CP_ENCRYPT) != 0) {
            failed_ = true;
            break;
        }
        data += std::size_t(run) * 8;
        std::memcpy(chain_.data(), data - 8, 8);
        blocks -= run;
    }
    return failed_ ? CRYPT_BOARD_ERROR : CRYPT_OK;
}

int SealChain::AddHeader(const CRYPTHEADER &header) {
    std::uint8_t image[CRYPT_HEADER_SIZE];
    SealImage(header, image);
    return Add(image, sizeof image);
}

int SealChain::Add(std::uint8_t *data, std::size_t n) {
    if (failed_)
        return CRYPT_BOARD_ERROR;
    if (n == 0)
        return CRYPT_OK;
    if (pendingLength_ > 0) {
        std::size_t take = std::min(8 - pendingLength_, n);
        std::memcpy(pending_.data() + pendingLength_, data, take);
        pendingLength_ += take;
        data += take;
        n -= take;
        if (pendingLength_ < 8)
            return CRYPT_OK;
        pendingLength_ = 0;
        if (RunBlocks(pending_.data(), 1) != CRYPT_OK)
            return CRYPT_BOARD_ERROR;
    }
    if (RunBlocks(data, n / 8) != CRYPT_OK)
        return CRYPT_BOARD_ERROR;
    pendingLength_ = n % 8;
    if (pendingLength_ > 0)
        std::memcpy(pending_.data(), data + n - pendingLength_, pendingLength_);
    return CRYPT_OK;
}

int SealChain::Finish(std::uint8_t *seal) {
    if (pendingLength_ > 0) {
        std::memset(pending_.data() + pendingLength_, 0, 8 - pendingLength_);
        pendingLength_ = 0;
        RunBlocks(pending_.data(), 1);
    }
    if (failed_)
        return CRYPT_BOARD_ERROR;
    std::memcpy(seal, chain_.data(), 8);
    OneWayValue(seal);
    return CRYPT_OK;
}
