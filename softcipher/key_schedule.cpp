/*
 * Gathers the 16 subkeys of a key bit by bit through the selection table and packs them into round
 * words for both directions; the packing reads the gathered bytes, so the gathering runs first.
 */
#include "softcipher/key_schedule.h"

#include "softcipher/des_tables.h"

namespace sorv {

void DeriveSubkeys(const std::uint8_t key[8], SubkeyBytes &subkeys) {
    const std::uint8_t *entry = kKeySelection.data();
    for (auto &round : subkeys.round)
        for (std::uint8_t &group : round) {
            unsigned bits = 0;
            for (int i = 0; i < 6; ++i, ++entry) {
                const unsigned set = (key[*entry >> 4] & kBitMask[*entry & 15]) != 0;
                // The first of the six bits lands in bit 7 and the sixth in bit 2; bits 1 and 0
                // stay zero, as in kGroupBits.
                bits |= set << (7 - i);
            }
            group = static_cast<std::uint8_t>(bits);
        }
}

void PackRoundKeys(const SubkeyBytes &subkeys, bool decrypt, RoundKeys &keys) {
    for (int i = 0; i < 16; ++i) {
        // Decryption takes the same subkeys backwards: word 0 comes from round[15].
        const std::uint8_t *g = subkeys.round[decrypt ? 15 - i : i];
        const std::uint32_t odd =
            std::uint32_t{g[0]} << 24 | std::uint32_t{g[2]} << 16 | std::uint32_t{g[4]} << 8 | g[6];
        const std::uint32_t even =
            std::uint32_t{g[1]} << 24 | std::uint32_t{g[3]} << 16 | std::uint32_t{g[5]} << 8 | g[7];
        keys.word[i] = std::uint64_t{even} << 32 | odd;
    }
}

void PrepareKeySchedule(const std::uint8_t key[8], KeySchedule &schedule) {
    DeriveSubkeys(key, schedule.subkeys);
    PackRoundKeys(schedule.subkeys, false, schedule.encrypt);
    PackRoundKeys(schedule.subkeys, true, schedule.decrypt);
}

} // namespace sorv
