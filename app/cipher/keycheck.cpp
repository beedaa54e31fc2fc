/*
 * Builds key values from single-block DES and fixed tables. Whiten is the whole of OneWayValue and
 * the last step of DeriveKeyVariant, which first gathers, substitutes and scatters bits.
 * MakeKeyCheck and CheckKeyValue are a pair: one encrypts kMakerTag, the other decrypts and
 * compares with it.
 */
#include "app/cipher/keycheck.h"

#include <cstring>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck_tables.h"
#include "app/cipher/result_codes.h"
#include "shared/wipe.h"

namespace {

using namespace velm::keycheck_tables;
using Block = SecretBytes<8>;

// E(key1, x) XOR E(key2, x), always through the software library.
void Whiten(const std::uint8_t *x, const std::uint8_t *key1, const std::uint8_t *key2,
            std::uint8_t *out) {
    // Both copies are taken before out is written, so out may be x itself, as OneWayValue needs.
    Block a, b;
    std::memcpy(a.data(), x, 8);
    std::memcpy(b.data(), x, 8);
    CipherBlock(CIPHER_SOFTWARE, key1, a.data(), CP_ENCRYPT);
    CipherBlock(CIPHER_SOFTWARE, key2, b.data(), CP_ENCRYPT);
    for (int i = 0; i < 8; ++i)
        out[i] = a[i] ^ b[i];
}

bool BitAt(const std::uint8_t *block, unsigned position) {
    // Bits count from the low end of each byte: position 10 is bit 2 of byte 1.
    return (block[position / 8] >> (position % 8)) & 1u;
}

} // namespace

void OneWayValue(std::uint8_t *block) {
    Whiten(block, kOneWayKey1, kOneWayKey2, block);
}

void DeriveKeyVariant(std::uint8_t *key) {
    Block t, y, z;

    std::memcpy(t.data(), key, 8);
    CipherBlock(CIPHER_SOFTWARE, kVariantKeyA, t.data(), CP_ENCRYPT);
    std::memcpy(y.data(), key, 8);
    CipherBlock(CIPHER_SOFTWARE, kVariantKeyB, y.data(), CP_ENCRYPT);
    for (int j = 0; j < 8; ++j)
        y[j] ^= t[j];

    // The gathered bits are ORed into T as step one left it; T is not cleared first.
    for (unsigned j = 0; j < 8; ++j)
        for (unsigned i = 0; i < 8; ++i)
            if (BitAt(y.data(), kGatherTable[8 * j + i]))
                t[j] |= std::uint8_t(1u << i);

    // Each byte position has a table of its own, indexed by the value it replaces.
    for (unsigned j = 0; j < 8; ++j)
        t[j] = kSubstitutionTable[j][t[j]];

    for (unsigned j = 0; j < 8; ++j)
        for (unsigned i = 0; i < 8; ++i)
            if ((t[j] >> i) & 1u) {
                // Same numbering as BitAt: p = 19 sets bit 3 of z[2].
                unsigned p = kScatterTable[8 * j + i];
                z[p / 8] |= std::uint8_t(1u << (p % 8));
            }

    Whiten(z.data(), kVariantKeyA, kVariantKeyB, key);
}

int MakeKeyCheck(const std::uint8_t *fileKey, std::uint8_t *out, std::uint16_t cipher) {
    Block work;
    std::memcpy(work.data(), kMakerTag, 8);
    if (CipherBlock(cipher, fileKey, work.data(), CP_ENCRYPT) != 0)
        return CRYPT_BOARD_ERROR;
    // Copied only on success, so a board error leaves out unchanged.
    std::memcpy(out, work.data(), 8);
    return CRYPT_OK;
}

int CheckKeyValue(const std::uint8_t *stored, const std::uint8_t *key, std::uint16_t cipher) {
    Block work;
    std::memcpy(work.data(), stored, 8);
    // A board error returns before the compare, so it is not mistaken for a wrong key.
    if (CipherBlock(cipher, key, work.data(), CP_DECRYPT) != 0)
        return CRYPT_BOARD_ERROR;
    return std::memcmp(work.data(), kMakerTag, 8) == 0 ? CRYPT_OK : CRYPT_WRONG_KEY;
}
