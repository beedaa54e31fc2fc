// Reruns the derivation of the system's fixed values and compares it with the values
// compiled in: a changed constant would make every existing file unreadable.
#include <gtest/gtest.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cipher/keycheck_tables.h"

namespace {

using namespace velm::keycheck_tables;

// SHA-256(phrase || 4-byte big-endian counter) for counter 0, 1, 2, ... in a row.
class PhraseStream {
  public:
    explicit PhraseStream(std::string phrase) : phrase_(std::move(phrase)) {}
    std::uint8_t Next() {
        // used_ starts at the block size, so the first call already comes here and hashes counter
        // 0 before a byte is handed out.
        if (used_ == sizeof block_)
            Refill();
        return block_[used_++];
    }

  private:
    void Refill() {
        sha256_ctx ctx;
        sha256_init(&ctx);
        sha256_update(&ctx, phrase_.size(), reinterpret_cast<const std::uint8_t *>(phrase_.data()));
        const std::uint8_t count[4] = {std::uint8_t(counter_ >> 24), std::uint8_t(counter_ >> 16),
                                       std::uint8_t(counter_ >> 8), std::uint8_t(counter_)};
        sha256_update(&ctx, 4, count);
        sha256_digest(&ctx, sizeof block_, block_);
        ++counter_;
        used_ = 0;
    }
    std::string phrase_;
    std::uint32_t counter_ = 0;
    std::uint8_t block_[SHA256_DIGEST_SIZE] = {};
    std::size_t used_ = sizeof block_;
};

std::vector<std::uint8_t> DeriveKey(const char *phrase) {
    PhraseStream s(phrase);
    std::vector<std::uint8_t> key;
    for (int i = 0; i < 8; ++i) {
        std::uint8_t b = s.Next() & 0xFE;
        // The low bit was cleared above and is set only when the other seven hold an even number
        // of ones, which gives odd parity: 0x06 has two ones and becomes 0x07, 0x02 has one and
        // stays.
        key.push_back(std::uint8_t(b | ((__builtin_popcount(b) + 1) & 1)));
    }
    return key;
}

std::vector<std::uint8_t> DerivePermutation(const char *phrase) {
    PhraseStream s(phrase);
    std::vector<std::uint8_t> t(64);
    for (int i = 0; i < 64; ++i)
        t[i] = std::uint8_t(i);
    for (unsigned i = 63; i >= 1; --i) {
        // limit is the largest multiple of n up to 256, and bytes from there on are drawn again,
        // so that b % n favours no index. For n = 60 it is 256 - 16 = 240; for n = 64 it is 256
        // and no byte is refused.
        unsigned n = i + 1, limit = 256 - 256 % n, b;
        do
            b = s.Next();
        while (b >= limit);
        std::swap(t[i], t[b % n]);
    }
    return t;
}

// Takes the array by reference so that its length N comes with it; a table of another size then
// fails the comparison as well.
template <std::size_t N> std::vector<std::uint8_t> Bytes(const std::uint8_t (&a)[N]) {
    return std::vector<std::uint8_t>(a, a + N);
}

TEST(KeycheckTables, KeysFollowFromTheirPhrases) {
    EXPECT_EQ(Bytes(kOneWayKey1), DeriveKey("VELM-Crypt one-way key 1"));
    EXPECT_EQ(Bytes(kOneWayKey2), DeriveKey("VELM-Crypt one-way key 2"));
    EXPECT_EQ(Bytes(kVariantKeyA), DeriveKey("VELM-Crypt variant key A"));
    EXPECT_EQ(Bytes(kVariantKeyB), DeriveKey("VELM-Crypt variant key B"));
}

TEST(KeycheckTables, BitTablesFollowFromTheirPhrases) {
    EXPECT_EQ(Bytes(kGatherTable), DerivePermutation("VELM-Crypt gather table"));
    EXPECT_EQ(Bytes(kScatterTable), DerivePermutation("VELM-Crypt scatter table"));
}

TEST(KeycheckTables, SubstitutionRowsFollowFromTheirPhrase) {
    // One stream feeds all eight rows without a restart, so entry v of a row is stream byte 256 *
    // row + v.
    PhraseStream s("VELM-Crypt substitution table");
    for (int row = 0; row < 8; ++row)
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(kSubstitutionTable[row][v], s.Next()) << "row " << row << " entry " << v;
}

TEST(KeycheckTables, MakerTagFollowsFromItsPhrase) {
    PhraseStream s("VELM-Crypt maker tag");
    std::string tag;
    while (tag.size() < 8) {
        // 234 is 9 * 26: dropping the bytes from there up makes the 26 letters equally likely.
        // Byte 31 gives 31 % 26 = 5, the letter F.
        std::uint8_t b = s.Next();
        if (b < 234)
            tag += char('A' + b % 26);
    }
    EXPECT_EQ(std::string(kMakerTag, kMakerTag + 8), tag);
    EXPECT_EQ(tag, "FZUDUBRW");
}

// None of the fixed keys is one of the 16 weak or semi-weak DES keys, and no two of them
// are the same DES key.
TEST(KeycheckTables, FixedKeysAreStrongAndDistinct) {
    const std::uint64_t weak[] = {
        0x0101010101010101, 0xFEFEFEFEFEFEFEFE, 0xE0E0E0E0F1F1F1F1, 0x1F1F1F1F0E0E0E0E,
        0x01FE01FE01FE01FE, 0xFE01FE01FE01FE01, 0x1FE01FE00EF10EF1, 0xE01FE01FF10EF10E,
        0x01E001E001F101F1, 0xE001E001F101F101, 0x1FFE1FFE0EFE0EFE, 0xFE1FFE1FFE0EFE0E,
        0x011F011F010E010E, 0x1F011F010E010E01, 0xE0FEE0FEF1FEF1FE, 0xFEE0FEE0FEF1FEF1};
    auto value = [](const std::uint8_t *k) {
        std::uint64_t v = 0;
        // Byte 0 ends up in the top eight bits, the order in which the weak keys above are
        // written. Setting each low bit on both sides makes keys that differ only in parity
        // compare equal.
        for (int i = 0; i < 8; ++i)
            v = v << 8 | (k[i] | 1); // parity bits do not count
        return v;
    };
    const std::uint8_t *keys[] = {kOneWayKey1, kOneWayKey2, kVariantKeyA, kVariantKeyB};
    for (const std::uint8_t *k : keys) {
        for (std::uint64_t w : weak)
            EXPECT_NE(value(k), w | 0x0101010101010101);
        // Compares addresses, so a key is only kept from meeting itself; two arrays with equal
        // contents would still be caught.
        for (const std::uint8_t *other : keys)
            if (other != k) {
                EXPECT_NE(value(k), value(other));
            }
    }
}

} // namespace
