// The file seal: chained in any chunk sizes it equals one pass, and every byte of it
// counts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_seal.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace {

using fixture::BuildFile;
using fixture::FileRecipe;
using reference::Block;
using Bytes = std::vector<std::uint8_t>;

// The seal of a fixed file, pinned: the chain and the one-way value may never change.
TEST(FileSeal, KnownAnswer) {
    // Four bytes of text are less than a block, so the file holds a single data block after its
    // header.
    FileRecipe recipe;
    recipe.plain = Bytes{'V', 'E', 'L', 'M'};
    Bytes file = BuildFile(recipe);
    // The same literal is checked against the fixture's seal here and against SealChain below, so
    // a change made alike in both still fails.
    EXPECT_EQ(reference::ToHex(&file[fixture::kSeal]), "2D39228E2C777F14");

    CRYPTHEADER h;
    DecodeCryptHeader(file.data(), h);
    Block key = fixture::FileKeyOf(recipe), seal{};
    SealChain chain(key.data(), recipe.iv.data(), CIPHER_SOFTWARE);
    // The chain runs over the data as stored in the file, from offset 64 on. The header has to go
    // in before it, because each link depends on what came earlier.
    Bytes data(file.begin() + 64, file.end());
    ASSERT_EQ(chain.AddHeader(h), CRYPT_OK);
    ASSERT_EQ(chain.Add(data.data(), data.size()), CRYPT_OK);
    ASSERT_EQ(chain.Finish(seal.data()), CRYPT_OK);
    EXPECT_EQ(reference::ToHex(seal.data()), "2D39228E2C777F14");
}

// Chunks of any size, aligned or not, give the seal of one pass; an unfinished last
// block is filled with zeros.
TEST(FileSeal, ChunkingDoesNotMatter) {
    const Block key = reference::FromHex("7CA110454A1A6E57"),
                iv = reference::FromHex("0123456789ABCDEF");
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (std::size_t length : {0, 5, 8, 64, 1001, 32768, 32768 * 2 + 64, 100003}) {
        Bytes data(length);
        for (auto &b : data)
            b = std::uint8_t(rng());
        const Block expected = fixture::ReferenceSeal(key.data(), iv, data);
        // 1, 7 and 13 leave partial blocks between calls, 8 and 32768 end on block borders, and
        // 40000 exceeds one request. For 100003 bytes the last gives calls of 40000, 40000 and
        // 20003.
        const std::vector<std::size_t> chunkings[] = {{length}, {1},     {7},    {8},
                                                      {13},     {32768}, {40000}};
        for (const auto &sizes : chunkings) {
            SCOPED_TRACE(testing::Message() << length << " bytes in chunks of " << sizes[0]);
            SealChain chain(key.data(), iv.data(), CIPHER_SOFTWARE);
            // Add takes a writable buffer, so each chunking works on its own copy and data stays
            // as the reference saw it.
            Bytes work = data;
            // With length 0 the loop makes no call, and Finish has to give the seal of an empty
            // chain.
            for (std::size_t at = 0; at < length;) {
                std::size_t n = std::min(sizes[0] ? sizes[0] : length, length - at);
                ASSERT_EQ(chain.Add(work.data() + at, n), CRYPT_OK);
                at += n;
            }
            Block seal{};
            ASSERT_EQ(chain.Finish(seal.data()), CRYPT_OK);
            EXPECT_EQ(seal, expected);
        }
    }
}

// Version 0 is turned down whatever the flag says. From version 1 on only a flag of 0x00 means no
// seal; 0x01 counts as present, which leaves the verdict to the comparison of the seal.
TEST(FileSeal, Presence) {
    struct Case {
        std::uint8_t version, sealFlag;
        int result;
    } cases[] = {{0, 0x00, CRYPT_OLD_VERSION}, {0, 0xFF, CRYPT_OLD_VERSION},
                 {1, 0x00, CRYPT_NO_SEAL},     {1, 0xFF, CRYPT_OK},
                 {2, 0x00, CRYPT_NO_SEAL},     {2, 0xFF, CRYPT_OK},
                 {2, 0x01, CRYPT_OK},          {9, 0x00, CRYPT_NO_SEAL}};
    for (const Case &c : cases) {
        CRYPTHEADER h;
        h.version = c.version;
        h.sealFlag = c.sealFlag;
        EXPECT_EQ(SealPresence(h), c.result) << int(c.version) << "/" << int(c.sealFlag);
    }
}

TEST(FileSeal, EveryByteOfTheSealCounts) {
    CRYPTHEADER h;
    for (int i = 0; i < 8; ++i)
        h.seal[i] = std::uint8_t(0x40 + i);
    Block computed;
    std::memcpy(computed.data(), h.seal, 8);
    EXPECT_EQ(CompareSeal(h, computed.data()), CRYPT_OK);
    for (int i = 0; i < 8; ++i) {
        // A fresh copy each round keeps the difference to one byte, for example 0x40 becoming 0xC0
        // at byte 0, so a comparison that skipped any position would fail here.
        Block changed = computed;
        changed[i] ^= 0x80;
        EXPECT_EQ(CompareSeal(h, changed.data()), CRYPT_SEAL_MISMATCH) << "byte " << i;
    }
}

} // namespace
