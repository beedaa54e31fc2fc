// The reader's checks of a whole encrypted file: every change of a sealed file shows as
// the code the reader meets first.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/file_image.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace {

using fixture::BuildFile;
using fixture::FileRecipe;
using reference::Block;
using Bytes = std::vector<std::uint8_t>;

// Runs the check with the recipe's own user key and the software cipher, so a result other than
// CRYPT_OK comes from the bytes of the file and not from the key or a board.
int Check(const Bytes &file, const FileRecipe &recipe) {
    return CheckSealedImage(file.data(), file.size(), recipe.userKey.data(), CIPHER_SOFTWARE);
}

TEST(SealedImage, IntactFilesPass) {
    for (std::uint8_t version : {1, 2, 3})
        for (std::size_t length : {1, 8, 9, 40000}) {
            FileRecipe recipe;
            recipe.version = version;
            recipe.plain = fixture::Pattern(length);
            // The cast makes the version print as a number; a std::uint8_t would be streamed as a
            // character.
            EXPECT_EQ(Check(BuildFile(recipe), recipe), CRYPT_OK) << int(version) << ", " << length;
        }
}

// Each change to a sealed version 2 file of 100 bytes, and the code the reader meets.
TEST(SealedImage, Tampering) {
    using Change = std::function<void(Bytes &)>;
    // XOR with a nonzero mask changes the byte whatever it held before. The offset and mask are
    // captured by value because the returned change runs after this call has ended.
    auto flip = [](std::size_t at, std::uint8_t mask = 0x01) -> Change {
        return [=](Bytes &f) { f[at] ^= mask; };
    };
    auto set = [](std::size_t at, std::uint8_t value) -> Change {
        return [=](Bytes &f) { f[at] = value; };
    };
    // The expected codes show the order of the checks: the magic first, then the key check, then
    // whether a seal is there, and the seal itself last. Lowering the version to 1 thus ends in
    // CRYPT_WRONG_KEY, since the key check no longer fits that version, while raising it to 3
    // passes the key check and is caught only by the seal.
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
    // The 100 bytes fill 13 blocks, so 104 bytes follow the 64-byte header. The "last data byte"
    // case relies on this with its offset 64 + 103.
    ASSERT_EQ(original.size(), 64u + 104u);
    for (const Case &c : cases) {
        // Each case starts from a fresh copy, so no change carries over into the next one.
        Bytes file = original;
        c.change(file);
        EXPECT_EQ(Check(file, recipe), c.result) << c.what;
    }
}

TEST(SealedImage, OlderVersions) {
    FileRecipe recipe;
    recipe.plain = fixture::Pattern(50);
    // The one recipe is altered step by step, so the order matters: the last part needs it at
    // version 1 with a seal.
    recipe.version = 0;
    EXPECT_EQ(Check(BuildFile(recipe), recipe), CRYPT_OLD_VERSION);
    recipe.version = 1;
    recipe.sealed = false;
    EXPECT_EQ(Check(BuildFile(recipe), recipe), CRYPT_NO_SEAL);
    recipe.sealed = true;
    EXPECT_EQ(Check(BuildFile(recipe), recipe), CRYPT_OK);

    // A version 1 file whose key check fits only the variant belongs to no key.
    Bytes file = BuildFile(recipe);
    // Block is copied here, so deriving the variant in place leaves recipe.userKey as it was for
    // the check below.
    Block variant = recipe.userKey;
    DeriveKeyVariant(variant.data());
    Block check = reference::Encrypt(variant.data(), velm::keycheck_tables::kMakerTag);
    std::memcpy(&file[fixture::kKeyCheck], check.data(), 8);
    EXPECT_EQ(Check(file, recipe), CRYPT_WRONG_KEY);
}

// The file is intact and only the key differs. Its seal could not be confirmed with that key
// either, so the code tells the user about the key instead of reporting a damaged file.
TEST(SealedImage, WrongKeyIsCaughtBeforeTheSeal) {
    FileRecipe recipe;
    recipe.plain = fixture::Pattern(20);
    Bytes file = BuildFile(recipe);
    const Block other = reference::FromHex("FEDCBA9876543210");
    EXPECT_EQ(CheckSealedImage(file.data(), file.size(), other.data(), CIPHER_SOFTWARE),
              CRYPT_WRONG_KEY);
}

} // namespace
