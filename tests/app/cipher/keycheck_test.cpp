// The one-way value, the key variant and the key check value: pinned outputs, and the
// same values recomputed from their definitions on an independent DES.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/keycheck_tables.h"
#include "app/cipher/result_codes.h"
#include "tests/support/des_reference.h"

namespace {

using namespace velm::keycheck_tables;
using reference::Block;
using reference::FromHex;
using reference::ToHex;

Block Xor(const Block &a, const Block &b) {
    Block r;
    for (int i = 0; i < 8; ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

Block ReferenceOneWay(const Block &x) {
    return Xor(reference::Encrypt(kOneWayKey1, x.data()),
               reference::Encrypt(kOneWayKey2, x.data()));
}

// The key variant with the block as a 64-bit number, bit p of the number being bit
// position p of the block. clearFirst clears T before the gather step, which the
// variant of this system must not do.
Block ReferenceVariant(const Block &x, bool clearFirst = false) {
    auto toNumber = [](const Block &b) {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | b[i];
        return v;
    };
    auto toBlock = [](std::uint64_t v) {
        Block b;
        for (int i = 0; i < 8; ++i)
            b[i] = std::uint8_t(v >> (8 * i));
        return b;
    };
    Block t = reference::Encrypt(kVariantKeyA, x.data());
    std::uint64_t y = toNumber(Xor(reference::Encrypt(kVariantKeyB, x.data()), t));
    std::uint64_t tn = clearFirst ? 0 : toNumber(t);
    for (int q = 0; q < 64; ++q)
        if (y >> kGatherTable[q] & 1)
            tn |= std::uint64_t(1) << q;
    t = toBlock(tn);
    for (int j = 0; j < 8; ++j)
        t[j] = kSubstitutionTable[j][t[j]];
    tn = toNumber(t);
    std::uint64_t z = 0;
    for (int q = 0; q < 64; ++q)
        if (tn >> q & 1)
            z |= std::uint64_t(1) << kScatterTable[q];
    Block zb = toBlock(z);
    return Xor(reference::Encrypt(kVariantKeyA, zb.data()),
               reference::Encrypt(kVariantKeyB, zb.data()));
}

std::vector<Block> RandomBlocks(int count) {
    std::mt19937 rng(20261222);
    std::vector<Block> blocks(count);
    for (Block &b : blocks)
        for (auto &v : b)
            v = std::uint8_t(rng());
    return blocks;
}

// Columns: input, OneWayValue(input), DeriveKeyVariant(input), MakeKeyCheck(input).
struct KnownAnswer {
    const char *input, *oneWay, *variant, *keyCheck;
};
const KnownAnswer kKnownAnswers[] = {
    {"0000000000000000", "F990E95BC761C455", "91B28B580923657C", "8A0296EE9F239C0C"},
    {"FFFFFFFFFFFFFFFF", "F281A84154B41346", "321F9329819B7212", "FE2DC0ED466986D1"},
    {"0123456789ABCDEF", "20533C0B80F8CAE2", "5EAF1D4084EAA302", "D7D4F34FD158F3AF"},
    {"FEDCBA9876543210", "2C449D2F0C2A3284", "013DC03136E776F2", "A7F4D7BBAB9467DD"},
    {"133457799BBCDFF1", "20EAAD1CD9370015", "8562E711AEEBD18C", "4882D949FE1F5E5C"},
    {"8000000000000001", "E1ADDF2A0700558E", "9794DAA43CA2CCDF", "BBE5D16207D49768"},
};

TEST(Keycheck, KnownAnswers) {
    for (const KnownAnswer &k : kKnownAnswers) {
        SCOPED_TRACE(k.input);
        Block x = FromHex(k.input);
        Block oneWay = x;
        OneWayValue(oneWay.data());
        EXPECT_EQ(ToHex(oneWay.data()), k.oneWay);
        Block variant = x;
        DeriveKeyVariant(variant.data());
        EXPECT_EQ(ToHex(variant.data()), k.variant);
        Block check{};
        ASSERT_EQ(MakeKeyCheck(x.data(), check.data(), CIPHER_SOFTWARE), CRYPT_OK);
        EXPECT_EQ(ToHex(check.data()), k.keyCheck);
    }
}

TEST(Keycheck, AgreesWithItsDefinition) {
    for (const Block &x : RandomBlocks(64)) {
        Block oneWay = x;
        OneWayValue(oneWay.data());
        EXPECT_EQ(oneWay, ReferenceOneWay(x));
        Block variant = x;
        DeriveKeyVariant(variant.data());
        EXPECT_EQ(variant, ReferenceVariant(x));
        Block check{};
        MakeKeyCheck(x.data(), check.data(), CIPHER_SOFTWARE);
        EXPECT_EQ(check, reference::Encrypt(x.data(), kMakerTag));
    }
}

// The gathered bits are ORed into the whitened block; a variant that clears the block
// first is a different function, and files written with it would not open.
TEST(Keycheck, GatherKeepsTheWhitenedBlock) {
    int differing = 0;
    for (const Block &x : RandomBlocks(16))
        differing += ReferenceVariant(x) != ReferenceVariant(x, true);
    EXPECT_EQ(differing, 16);
}

TEST(Keycheck, KeyCheckFitsOnlyItsKey) {
    for (const Block &key : RandomBlocks(8)) {
        Block stored{};
        ASSERT_EQ(MakeKeyCheck(key.data(), stored.data(), CIPHER_SOFTWARE), CRYPT_OK);
        const Block kept = stored;
        EXPECT_EQ(CheckKeyValue(stored.data(), key.data(), CIPHER_SOFTWARE), CRYPT_OK);

        Block other = key;
        other[3] ^= 0x10;
        EXPECT_EQ(CheckKeyValue(stored.data(), other.data(), CIPHER_SOFTWARE), CRYPT_WRONG_KEY);
        Block variant = key;
        DeriveKeyVariant(variant.data());
        EXPECT_EQ(CheckKeyValue(stored.data(), variant.data(), CIPHER_SOFTWARE), CRYPT_WRONG_KEY);
        EXPECT_EQ(stored, kept);
    }
}

// DES ignores the parity bit of each key byte: so does the key check. The variant takes
// the key as a DES input block, so there every bit counts.
TEST(Keycheck, ParityBitsCountOnlyForTheVariant) {
    Block key = FromHex("0123456789ABCDEF"), flipped = key;
    for (auto &b : flipped)
        b ^= 1;
    Block stored{};
    MakeKeyCheck(key.data(), stored.data(), CIPHER_SOFTWARE);
    EXPECT_EQ(CheckKeyValue(stored.data(), flipped.data(), CIPHER_SOFTWARE), CRYPT_OK);
    DeriveKeyVariant(key.data());
    DeriveKeyVariant(flipped.data());
    EXPECT_NE(key, flipped);
}

} // namespace
