/*
 * Runs 8-byte blocks through DES or three-key triple DES, independently or chained. Start sets
 * keys, mode and the first chaining value; when chaining, blocks must reach Process in order,
 * since each call leaves the value for the next. Stop wipes keys and chain, so Start must precede
 * further blocks.
 */
#include "platform/board/des_chip.h"

#include <cstring>

#include "shared/wipe.h"

namespace board {

void DesChip::Start(const std::uint8_t *const keys[3], const Block &iv, std::uint8_t mode,
                    bool wrong) {
    // Weak keys are legal DES keys; nettle reports them but schedules them all the same.
    for (int i = 0; i < 3; ++i) {
        des_set_key(&stage_[i], keys[i]);
    }
    // Encrypting, decrypting and encrypting under one key equals a single encryption, so three
    // equal keys need only one stage.
    single_ = std::memcmp(keys[0], keys[1], 8) == 0 && std::memcmp(keys[1], keys[2], 8) == 0;
    // Mode 0x11 gives chained decryption and 0x10 chained encryption.
    cbc_ = (mode >> 4) == 1;
    decrypt_ = (mode & 0x0F) != 0;
    wrong_ = wrong;
    chain_ = iv;
}

void DesChip::Stop() {
    SecureWipe(stage_, sizeof stage_);
    SecureWipe(chain_.data(), chain_.size());
}

DesChip::Block DesChip::Cipher(const Block &in) const {
    Block out;
    if (single_) {
        (decrypt_ ? des_decrypt : des_encrypt)(&stage_[0], 8, out.data(), in.data());
    } else if (!decrypt_) {
        des_encrypt(&stage_[0], 8, out.data(), in.data());
        des_decrypt(&stage_[1], 8, out.data(), out.data());
        des_encrypt(&stage_[2], 8, out.data(), out.data());
    } else {
        des_decrypt(&stage_[2], 8, out.data(), in.data());
        des_encrypt(&stage_[1], 8, out.data(), out.data());
        des_decrypt(&stage_[0], 8, out.data(), out.data());
    }
    return out;
}

DesChip::Block DesChip::Process(const Block &in) {
    Block out;
    if (!decrypt_) {
        Block x = in;
        if (cbc_) {
            for (int i = 0; i < 8; ++i)
                x[i] ^= chain_[i];
        }
        out = Cipher(x);
        if (cbc_)
            chain_ = out;
    } else {
        out = Cipher(in);
        if (cbc_) {
            for (int i = 0; i < 8; ++i)
                out[i] ^= chain_[i];
            chain_ = in;
        }
    }
    // Flipped after chain_ is set, so the wrong bit stays in this block's output and does not
    // enter the chain.
    if (wrong_)
        out[0] ^= 0x10;
    return out;
}

} // namespace board
