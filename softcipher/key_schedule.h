// The key schedule: the 16 subkeys of a DES key gathered through the key-bit selection
// table, and their packing into the round words the cipher consumes.
// Parity bits (the least significant bit of each key byte) are never read.
#ifndef VELM_SOFTCIPHER_KEY_SCHEDULE_H
#define VELM_SOFTCIPHER_KEY_SCHEDULE_H

#include <cstdint>

#include "softcipher/des_block.h"

namespace sorv {

// Subkeys in byte form: for each round one byte per S-box, its six bits in bits 7 to 2.
struct SubkeyBytes {
    std::uint8_t round[16][8];
};

void DeriveSubkeys(const std::uint8_t key[8], SubkeyBytes &subkeys);

// Round words for encryption (subkeys 1 to 16) or decryption (16 to 1).
void PackRoundKeys(const SubkeyBytes &subkeys, bool decrypt, RoundKeys &keys);

// Everything the cipher needs of one key, for both directions.
struct KeySchedule {
    SubkeyBytes subkeys;
    RoundKeys encrypt, decrypt;
};

void PrepareKeySchedule(const std::uint8_t key[8], KeySchedule &schedule);

} // namespace sorv

#endif
