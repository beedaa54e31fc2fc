/*
 * Derives keys and check values from text in three stages: the text is laid out in a 16-byte
 * block, CompressBlock folds that to 8 bytes, and OneWayValue is applied once or twice. Passwords
 * and phrases differ in their padding, so the same text gives different blocks unless it has 15 or
 * more bytes.
 */
#include "app/keys/password_values.h"

#include <algorithm>
#include <cstring>

#include "app/cipher/keycheck.h"
#include "app/cipher/keycheck_tables.h"
#include "app/cipher/soft_des.h"
#include "shared/wipe.h"

namespace {

// The text up to a zero byte, at most 16 bytes.
std::string_view Field16(std::string_view text) {
    // Without a zero byte find gives npos, the largest size_t, so min ignores it.
    return text.substr(0, std::min({text.size(), std::size_t{16}, text.find('\0')}));
}

} // namespace

void MakePasswordBlock(std::string_view password, std::uint8_t *block16) {
    std::memset(block16, ' ', 16);
    std::string_view text = Field16(password);
    std::memcpy(block16, text.data(), text.size());
    // "ABC" gives 41 42 43 00 and then 12 spaces.
    if (text.size() < 16)
        block16[text.size()] = 0;
}

void MakePhraseBlock(std::string_view phrase, std::uint8_t *block16) {
    std::memset(block16, 0, 16);
    std::string_view text = Field16(phrase);
    std::memcpy(block16, text.data(), text.size());
}

void CompressBlock(const std::uint8_t *block16, std::uint8_t *out8) {
    using velm::keycheck_tables::kOneWayKey1;
    SecretBytes<8> chain;
    for (int i = 0; i < 8; ++i)
        chain[i] = block16[i] ^ static_cast<std::uint8_t>(i);
    SoftEcbBlock(kOneWayKey1, chain.data(), CP_ENCRYPT);
    for (int i = 0; i < 8; ++i)
        chain[i] ^= block16[8 + i];
    SoftEcbBlock(kOneWayKey1, chain.data(), CP_ENCRYPT);
    // out8 is written only now, after the last read of block16, so the two may overlap.
    std::memcpy(out8, chain.data(), 8);
}

void DerivePasswordValues(std::string_view password, std::uint8_t *unlockKey8,
                          std::uint8_t *checkValue8) {
    SecretBytes<16> block;
    MakePasswordBlock(password, block.data());
    CompressBlock(block.data(), unlockKey8);
    OneWayValue(unlockKey8);
    std::memcpy(checkValue8, unlockKey8, 8);
    OneWayValue(checkValue8);
}

void PhraseToKey(std::uint8_t *block16) {
    SecretBytes<8> value;
    CompressBlock(block16, value.data());
    OneWayValue(value.data());
    OneWayValue(value.data());
    std::memcpy(block16, value.data(), 8);
}
