/*
 * Carries DES in CBC mode across calls, so data fed in pieces comes out as one chain. The
 * constructor fixes the engine for the object's life: either soft_ holds key and chain itself, or
 * key_ and chain_ feed the board requests. Run and Chain both choose their side by whether soft_
 * is filled.
 */
#include "app/cipher/chain_cipher.h"

#include <cstring>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"

ChainCipher::ChainCipher(std::uint16_t cipher, const std::uint8_t *key, const std::uint8_t *iv) {
    if (cipher == CIPHER_BOARD) {
        std::memcpy(key_.data(), key, 8);
        std::memcpy(chain_.data(), iv, 8);
    } else {
        soft_.emplace(key);
        soft_->SetChain(iv);
    }
}

int ChainCipher::Run(std::uint16_t direction, const std::uint8_t *in, std::uint8_t *out,
                     std::size_t blocks) {
    if (failed_)
        return CRYPT_BOARD_ERROR;
    if (blocks == 0)
        return CRYPT_OK;
    if (soft_) {
        soft_->Process(static_cast<std::uint16_t>(CP_CBC | direction), in, out, blocks);
        return CRYPT_OK;
    }
    return RunOnBoard(direction, in, out, blocks);
}

int ChainCipher::RunOnBoard(std::uint16_t direction, const std::uint8_t *in, std::uint8_t *out,
                            std::size_t blocks) {
    // CipherChain works in place, so the input moves to out first and only out is used below.
    if (out != in)
        std::memmove(out, in, blocks * 8);
    // The board hands back no chaining value: for encryption it is the last block
    // written, for decryption the last block read, saved before the run overwrites it.
    SecretBytes<8> next;
    while (blocks > 0) {
        // 10000 blocks go out as runs of 4096, 4096 and 1808.
        const std::uint16_t run =
            blocks < CIPHER_MAX_BLOCKS ? static_cast<std::uint16_t>(blocks) : CIPHER_MAX_BLOCKS;
        std::uint8_t *last = out + (std::size_t{run} - 1) * 8;
        if (direction == CP_DECRYPT)
            std::memcpy(next.data(), last, 8);
        if (CipherChain(CIPHER_BOARD, key_.data(), chain_.data(), out, run, direction) != 0) {
            failed_ = true;
            return CRYPT_BOARD_ERROR;
        }
        // Reached only after a successful request, so a failed one leaves chain_ as it was before
        // it.
        std::memcpy(chain_.data(), direction == CP_DECRYPT ? next.data() : last, 8);
        out += std::size_t{run} * 8;
        blocks -= run;
    }
    return CRYPT_OK;
}

void ChainCipher::Chain(std::uint8_t *chain) const {
    if (soft_)
        soft_->GetChain(chain);
    else
        std::memcpy(chain, chain_.data(), 8);
}
