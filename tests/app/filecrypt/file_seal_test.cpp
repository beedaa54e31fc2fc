// The file seal: chained in any chunk sizes it equals one pass; every change of a sealed
// file shows as the code the reader meets first.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_image.h"
#include "app/filecrypt/file_seal.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace {

using fixture::BuildFile;
using fixture::FileRecipe;
using reference::Block;
using Bytes = std::vector<std::uint8_t>;

// The seal of a fixed file, pinned: the chain and the one-way value may never change.
TEST(FileSeal, KnownAnswer) {
    FileRecipe recipe;
    recipe.plain = Bytes{'V', 'E', 'L', 'M'};
    Bytes file = BuildFile(recipe);
    EXPECT_EQ(reference::ToHex(&file[fixture::kSeal]), "2D39228E2C777F14");

    CRYPTHEADER h;
    DecodeCryptHeader(file.data(), h);
    Block key = fixture::FileKeyOf(recipe), seal{};
    SealChain chain(key.data(), recipe.iv.data(), CIPHER_SOFTWARE);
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
    std::mt19937 rng(3);
    for (std::size_t length : {0, 5, 8, 64, 1001, 32768, 32768 * 2 + 64, 100003}) {
        Bytes data(length);
        for (auto &b : data)
            b = std::uint8_t(rng());
        const Block expected = fixture::ReferenceSeal(key.data(), iv, data);
        const std::vector<std::size_t> chunkings[] = {{length}, {1},     {7},    {8},
                                                      {13},     {32768}, {40000}};
        for (const auto &sizes : chunkings) {
            SCOPED_TRACE(testing::Message() << length << " bytes in chunks of " << sizes[0]);
            SealChain chain(key.data(), iv.data(), CIPHER_SOFTWARE);
            Bytes work = data;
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
        Block changed = computed;
        changed[i] ^= 0x80;
        EXPECT_EQ(CompareSeal(h, changed.data()), CRYPT_SEAL_MISMATCH) << "byte " << i;
    }
}

int Check(const Bytes &file, const FileRecipe &recipe) {
    return CheckSealedImage(file.data(), file.size(), recipe.userKey.data(), CIPHER_SOFTWARE);
}

TEST(FileSeal, IntactFilesPass) {
    for (std::uint8_t version : {1, 2, 3})
        for (std::size_t length : {1, 8, 9, 40000}) {
            FileRecipe recipe;
            recipe.version = version;
            recipe.plain = fixture::Pattern(length);
            EXPECT_EQ(Check(BuildFile(recipe), recipe), CRYPT_OK) << int(version) << ", " << length;
        }
}

// Each change to a sealed version 2 file of 100 bytes, and the code the reader meets.
TEST(FileSeal, Tampering) {
    using Change = std::function<void(Bytes &)>;
    auto flip = [](std::size_t at, std::uint8_t mask = 0x01) -> Change {
        return [=](Bytes &f) { f[at] ^= mask; };
    };
    auto set = [](std::size_t at, std::uint8_t value) -> Change {
        return [=](Bytes &f) { f[at] = value; };
    };
    struct Case {
        const char *what;
        Change change;
        int result;
    } cases[] = {
        {"first data byte", flip(64), CRYPT_SEAL_MISMATCH},
        {"last data byte", flip(64 + 103, 0x80), CRYPT_SEAL_MISMATCH},
        {"plainLength", flip(fixture::kPlainLength), CRYPT_SEAL_MISMATCH},
        {"plainLength high byte", flip(fixture::kPlainLength + 3), CRYPT_SEAL_MISMATCH},
        {"ivBlock", flip(fixture::kIvBlock + 5), CRYPT_SEAL_MISMATCH},
        {"attrMarker", set(fixture::kAttrMarker, 0x00), CRYPT_SEAL_MISMATCH},
        {"attributes", flip(fixture::kAttributes, 0x02), CRYPT_SEAL_MISMATCH},
        {"reserved byte 6", set(fixture::kReserved6, 0x01), CRYPT_SEAL_MISMATCH},
        {"reserved byte 11", set(fixture::kReserved11, 0x01), CRYPT_SEAL_MISMATCH},
        {"reserved byte 26", set(fixture::kReserved11 + 15, 0x01), CRYPT_SEAL_MISMATCH},
        {"reserved byte 55", set(fixture::kReserved55, 0x01), CRYPT_SEAL_MISMATCH},
        {"reserved byte 63", set(63, 0x01), CRYPT_SEAL_MISMATCH},
        {"seal", flip(fixture::kSeal + 7), CRYPT_SEAL_MISMATCH},
        {"sealFlag neither 00 nor FF", set(fixture::kSealFlag, 0x7F), CRYPT_SEAL_MISMATCH},
        {"version raised", set(fixture::kVersion, 3), CRYPT_SEAL_MISMATCH},
        {"a block cut off", [](Bytes &f) { f.resize(f.size() - 8); }, CRYPT_SEAL_MISMATCH},
        {"a block appended", [](Bytes &f) { f.resize(f.size() + 8, 0); }, CRYPT_SEAL_MISMATCH},
        {"a partial block appended", [](Bytes &f) { f.push_back(0); }, CRYPT_SEAL_MISMATCH},
        {"keyCheck", flip(fixture::kKeyCheck), CRYPT_WRONG_KEY},
        {"version lowered to 1", set(fixture::kVersion, 1), CRYPT_WRONG_KEY},
        {"version lowered to 0", set(fixture::kVersion, 0), CRYPT_WRONG_KEY},
        {"magic", flip(fixture::kMagic + 3), CRYPT_NOT_ENCRYPTED},
        {"sealFlag 00", set(fixture::kSealFlag, 0x00), CRYPT_NO_SEAL},
        {"cut to 40 bytes", [](Bytes &f) { f.resize(40); }, CRYPT_BAD_HEADER},
        {"cut to 7 bytes", [](Bytes &f) { f.resize(7); }, CRYPT_NOT_ENCRYPTED},
        {"unchanged", [](Bytes &) {}, CRYPT_OK},
    };
    FileRecipe recipe;
    recipe.plain = fixture::Pattern(100);
    const Bytes original = BuildFile(recipe);
    ASSERT_EQ(original.size(), 64u + 104u);
    for (const Case &c : cases) {
        Bytes file = original;
        c.change(file);
        EXPECT_EQ(Check(file, recipe), c.result) << c.what;
    }
}

TEST(FileSeal, OlderVersions) {
    FileRecipe recipe;
    recipe.plain = fixture::Pattern(50);
    recipe.version = 0;
    EXPECT_EQ(Check(BuildFile(recipe), recipe), CRYPT_OLD_VERSION);
    recipe.version = 1;
    recipe.sealed = false;
    EXPECT_EQ(Check(BuildFile(recipe), recipe), CRYPT_NO_SEAL);
    recipe.sealed = true;
    EXPECT_EQ(Check(BuildFile(recipe), recipe), CRYPT_OK);

    // A version 1 file whose key check fits only the variant belongs to no key.
    Bytes file = BuildFile(recipe);
    Block variant = recipe.userKey;
    DeriveKeyVariant(variant.data());
    Block check = reference::Encrypt(variant.data(), velm::keycheck_tables::kMakerTag);
    std::memcpy(&file[fixture::kKeyCheck], check.data(), 8);
    EXPECT_EQ(Check(file, recipe), CRYPT_WRONG_KEY);
}

TEST(FileSeal, WrongKeyIsCaughtBeforeTheSeal) {
    FileRecipe recipe;
    recipe.plain = fixture::Pattern(20);
    Bytes file = BuildFile(recipe);
    const Block other = reference::FromHex("FEDCBA9876543210");
    EXPECT_EQ(CheckSealedImage(file.data(), file.size(), other.data(), CIPHER_SOFTWARE),
              CRYPT_WRONG_KEY);
}

} // namespace
