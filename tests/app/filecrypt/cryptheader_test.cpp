// The 64-byte header: its byte layout, recognition, the writer's initial value, and the
// reader's choice of file key and initial value for every version.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_seal.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace {

using fixture::BuildFile;
using fixture::FileRecipe;
using reference::Block;

// Turns a header into its stored bytes so that tests can compare whole headers at once, reserved
// fields included.
std::vector<std::uint8_t> Encoded(const CRYPTHEADER &h) {
    std::vector<std::uint8_t> out(CRYPT_HEADER_SIZE);
    EncodeCryptHeader(h, out.data());
    return out;
}

// The signature is spelled out as literal bytes instead of being taken from CRYPT_MAGIC, so a
// change to that constant fails here.
TEST(CryptHeader, FreshRecordHoldsTheSignatureAndZeros) {
    std::vector<std::uint8_t> expected(64, 0);
    const std::uint8_t magic[] = {0xCD, 0x20, 0x5A, 0x4F, 0x56, 0x1A};
    std::memcpy(expected.data(), magic, 6);
    EXPECT_EQ(Encoded(CRYPTHEADER{}), expected);
}

TEST(CryptHeader, FieldsLieAtTheirOffsets) {
    // Each field gets its own range of values (0x10 up for ivBlock, 0x20 up for keyCheck, 0x30 up
    // for seal), so a swapped or shifted field shows in the failing hex text.
    CRYPTHEADER h;
    h.reserved6 = 0xA6;
    // Four different bytes make the byte order visible: 0x04030201 must be stored low byte first,
    // as 01 02 03 04.
    h.plainLength = 0x04030201;
    for (int i = 0; i < 16; ++i)
        h.reserved11[i] = std::uint8_t(0xB0 + i);
    for (int i = 0; i < 8; ++i) {
        h.ivBlock[i] = std::uint8_t(0x10 + i);
        h.keyCheck[i] = std::uint8_t(0x20 + i);
        h.seal[i] = std::uint8_t(0x30 + i);
    }
    h.attrMarker = 0xFF;
    h.attributes = 0x23;
    h.sealFlag = 0x5F;
    h.version = 0x02;
    for (int i = 0; i < 9; ++i)
        h.reserved55[i] = std::uint8_t(0xC0 + i);

    std::vector<std::uint8_t> bytes = Encoded(h);
    EXPECT_EQ(bytes[fixture::kReserved6], 0xA6);
    EXPECT_EQ(reference::ToHex(&bytes[fixture::kPlainLength], 4), "01020304");
    EXPECT_EQ(reference::ToHex(&bytes[fixture::kReserved11], 16),
              "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF");
    EXPECT_EQ(reference::ToHex(&bytes[fixture::kIvBlock]), "1011121314151617");
    EXPECT_EQ(reference::ToHex(&bytes[fixture::kKeyCheck]), "2021222324252627");
    EXPECT_EQ(bytes[fixture::kAttrMarker], 0xFF);
    EXPECT_EQ(bytes[fixture::kAttributes], 0x23);
    EXPECT_EQ(bytes[fixture::kSealFlag], 0x5F);
    EXPECT_EQ(reference::ToHex(&bytes[fixture::kSeal]), "3031323334353637");
    EXPECT_EQ(bytes[fixture::kVersion], 0x02);
    EXPECT_EQ(reference::ToHex(&bytes[fixture::kReserved55], 9), "C0C1C2C3C4C5C6C7C8");

    CRYPTHEADER back;
    DecodeCryptHeader(bytes.data(), back);
    EXPECT_EQ(Encoded(back), bytes);
    // Checked apart from the round trip, because a byte order that is wrong in both directions
    // would cancel out there.
    EXPECT_EQ(back.plainLength, 0x04030201u);
}

TEST(CryptHeader, EveryByteSurvivesDecodeAndEncode) {
    // The fixed seed makes a failure repeatable. The random bytes cover the signature and reserved
    // areas too, so decoding may neither reject nor normalise anything: recognition belongs to
    // ReadCryptHeaderBytes.
    std::mt19937 rng(7);
    for (int round = 0; round < 100; ++round) {
        std::vector<std::uint8_t> bytes(64);
        for (auto &b : bytes)
            b = std::uint8_t(rng());
        CRYPTHEADER h;
        DecodeCryptHeader(bytes.data(), h);
        ASSERT_EQ(Encoded(h), bytes);
    }
}

// A file counts as encrypted when it is longer than 7 bytes and starts with the
// signature; with the signature but fewer than 64 bytes its header is defective.
TEST(CryptHeader, Recognition) {
    // The file's length and the number of bytes read are separate inputs because a read can
    // deliver less than the file holds.
    struct Case {
        std::uint64_t fileLength;
        std::size_t bytesRead;
        bool withMagic;
        bool encrypted; // IsEncryptedFileStart
        // This can differ from the plain yes or no above: with 5 bytes read of 1000, the probe
        // says no, but the reader reports CRYPT_BAD_HEADER instead of calling the file plain.
        int read;       // ReadCryptHeaderBytes
    } cases[] = {
        {0, 0, false, false, CRYPT_NOT_ENCRYPTED},
        {6, 6, true, false, CRYPT_NOT_ENCRYPTED},
        {7, 7, true, false, CRYPT_NOT_ENCRYPTED},
        {8, 8, true, true, CRYPT_BAD_HEADER},
        {40, 40, true, true, CRYPT_BAD_HEADER},
        {63, 63, true, true, CRYPT_BAD_HEADER},
        {64, 64, true, true, CRYPT_OK},
        {1000, 64, true, true, CRYPT_OK},
        {1000, 40, true, true, CRYPT_BAD_HEADER}, // the file shrank or the read came short
        {1000, 5, true, false, CRYPT_BAD_HEADER}, // not even the 7-byte probe arrived
        {64, 64, false, false, CRYPT_NOT_ENCRYPTED},
        {40, 40, false, false, CRYPT_NOT_ENCRYPTED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileLength << " bytes, " << c.bytesRead
                                        << " read, magic " << c.withMagic);
        // The buffer has 64 bytes whatever bytesRead says. In the row with 5 bytes read the full
        // signature is still in memory, so the expected false proves that bytes past the count are
        // not consulted.
        std::vector<std::uint8_t> head(64, 0x41);
        if (c.withMagic)
            std::memcpy(head.data(), CRYPT_MAGIC, 6);
        EXPECT_EQ(IsEncryptedFileStart(c.fileLength, head.data(), c.bytesRead), c.encrypted);
        CRYPTHEADER h;
        EXPECT_EQ(ReadCryptHeaderBytes(head.data(), c.bytesRead, c.fileLength, h), c.read);
    }
    // Any change of a signature byte makes a file plain.
    for (int i = 0; i < 6; ++i) {
        std::vector<std::uint8_t> head(64, 0);
        std::memcpy(head.data(), CRYPT_MAGIC, 6);
        // Flips the lowest bit, for example 0xCD to 0xCC. Both lengths are 64, so the signature
        // alone decides the result.
        head[i] ^= 0x01;
        CRYPTHEADER h;
        EXPECT_EQ(ReadCryptHeaderBytes(head.data(), 64, 64, h), CRYPT_NOT_ENCRYPTED)
            << "byte " << i;
    }
}

TEST(CryptHeader, PrepareHeaderSetsSignatureKeyCheckAndClearsReservedBytes) {
    // The bytes run from 0x80 to 0xBF, all different and none zero, so a byte wrongly cleared,
    // wrongly kept or moved shows up.
    std::vector<std::uint8_t> dirty(64);
    for (int i = 0; i < 64; ++i)
        dirty[i] = std::uint8_t(0x80 + i);
    CRYPTHEADER h;
    DecodeCryptHeader(dirty.data(), h);

    Block key = reference::FromHex("0123456789ABCDEF"), variant = key;
    DeriveKeyVariant(variant.data());
    // The key is changed in place: the user's key goes in and its variant comes out. Later steps
    // must use the changed buffer, since the file is encrypted under the variant.
    ASSERT_EQ(PrepareHeader(h, key.data(), CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(key, variant);

    // Starting from the dirty bytes also pins what must stay untouched: the length, ivBlock, both
    // attribute bytes, sealFlag and the version. The seal is cleared here but its flag is not;
    // DescribePlainFile does that.
    std::vector<std::uint8_t> expected = dirty;
    std::memcpy(&expected[fixture::kMagic], CRYPT_MAGIC, 6);
    expected[fixture::kReserved6] = 0;
    std::memset(&expected[fixture::kReserved11], 0, 16);
    std::memset(&expected[fixture::kSeal], 0, 8);
    std::memset(&expected[fixture::kReserved55], 0, 9);
    // The key check is a fixed tag encrypted under the variant, not under the user's key. This
    // lets a reader test a key without the key being stored.
    Block check = reference::Encrypt(variant.data(), velm::keycheck_tables::kMakerTag);
    std::memcpy(&expected[fixture::kKeyCheck], check.data(), 8);
    EXPECT_EQ(Encoded(h), expected);
}

TEST(CryptHeader, ResetHeaderRestoresSignatureAndClearsKeyCheck) {
    std::vector<std::uint8_t> dirty(64, 0x77);
    CRYPTHEADER h;
    DecodeCryptHeader(dirty.data(), h);
    // Reset touches just the signature and the key check. Old reserved bytes, version and seal
    // survive it, so it does not replace PrepareHeader and DescribePlainFile.
    ResetHeader(h);
    std::vector<std::uint8_t> expected = dirty;
    std::memcpy(&expected[fixture::kMagic], CRYPT_MAGIC, 6);
    std::memset(&expected[fixture::kKeyCheck], 0, 8);
    EXPECT_EQ(Encoded(h), expected);
}

// The initial value is the random seed encrypted once under the file key, and ivBlock
// that value encrypted once more; a different seed gives a different initial value.
TEST(CryptHeader, InitialValueFromTheSeed) {
    const Block key = reference::FromHex("0E329232EA6D0D73");
    // A seed is eight raw bytes, not a C string: the last one starts with a zero byte, which must
    // count as part of the value.
    const char *const seeds[] = {"12345678", "99999999", "76637600",
                                 "\x00\x01\x02\x03\xFC\xFD\xFE\xFF"};
    for (const char *text : seeds) {
        const auto *seed = reinterpret_cast<const std::uint8_t *>(text);
        CRYPTHEADER h;
        Block iv{};
        ASSERT_EQ(MakeInitialValue(h, key.data(), CIPHER_SOFTWARE, seed, iv.data()), CRYPT_OK);
        EXPECT_EQ(iv, reference::Encrypt(key.data(), seed)) << reference::ToHex(seed);
        EXPECT_EQ(reference::ToHex(h.ivBlock),
                  reference::ToHex(reference::Encrypt(key.data(), iv.data()).data()));
    }

    auto ivBlockOf = [&](const char *seed) {
        CRYPTHEADER h;
        Block iv{};
        MakeInitialValue(h, key.data(), CIPHER_SOFTWARE,
                         reinterpret_cast<const std::uint8_t *>(seed), iv.data());
        return reference::ToHex(h.ivBlock);
    };
    // The seeds differ in their last character alone. Under one key, DES maps different blocks to
    // different blocks, so the two results cannot coincide by chance.
    EXPECT_NE(ivBlockOf("76637600"), ivBlockOf("76637601"));
}

TEST(CryptHeader, DescribePlainFile) {
    CRYPTHEADER h;
    // Leftovers of an earlier sealed file, set so that the clearing below can be seen.
    h.sealFlag = 0xFF;
    h.seal[3] = 9;
    DescribePlainFile(h, 32769, 0x23);
    EXPECT_EQ(h.plainLength, 32769u);
    EXPECT_EQ(h.attrMarker, 0xFF);
    EXPECT_EQ(h.attributes, 0x23);
    EXPECT_EQ(h.sealFlag, 0);
    EXPECT_EQ(h.seal[3], 0);
    EXPECT_EQ(h.version, 2);
}

// Which key the reader takes for each version and key check: the user's key when the
// check fits it, the variant when that fits and the version is 2 or more.
TEST(CryptHeader, FileKeyDecision) {
    enum Maker { kUserKey, kVariant, kOtherKey };
    // What the key buffer should hold afterwards. kNone means that no key fitted, and the buffer
    // must then still hold the user's key.
    enum Taken { kUser, kVariantKey, kNone };
    struct Case {
        std::uint8_t version;
        Maker checkUnder;
        int result;
        Taken fileKey;
    } cases[] = {
        {0, kUserKey, CRYPT_OK, kUser},         {1, kUserKey, CRYPT_OK, kUser},
        {2, kUserKey, CRYPT_OK, kUser},         {3, kUserKey, CRYPT_OK, kUser},
        {0, kVariant, CRYPT_WRONG_KEY, kNone},  {1, kVariant, CRYPT_WRONG_KEY, kNone},
        {2, kVariant, CRYPT_OK, kVariantKey},   {3, kVariant, CRYPT_OK, kVariantKey},
        {255, kVariant, CRYPT_OK, kVariantKey}, {2, kOtherKey, CRYPT_WRONG_KEY, kNone},
        {0, kOtherKey, CRYPT_WRONG_KEY, kNone},
    };
    const Block user = reference::FromHex("3B3898371520F75E");
    Block variant = user;
    DeriveKeyVariant(variant.data());
    const Block other = reference::FromHex("0123456789ABCDEF");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "version " << int(c.version) << ", check " << c.checkUnder);
        const Block &maker = c.checkUnder == kUserKey   ? user
                             : c.checkUnder == kVariant ? variant
                                                        : other;
        CRYPTHEADER h;
        h.version = c.version;
        Block check = reference::Encrypt(maker.data(), velm::keycheck_tables::kMakerTag);
        std::memcpy(h.keyCheck, check.data(), 8);

        // A fresh copy for each case, because SettleFileKey replaces the key in place when it
        // settles on the variant.
        Block key = user;
        EXPECT_EQ(SettleFileKey(h, key.data(), CIPHER_SOFTWARE), c.result);
        // kUser and kNone share the same expectation, so a wrong key must not leave the variant
        // behind in the caller's buffer.
        EXPECT_EQ(key, c.fileKey == kVariantKey ? variant : user);
    }
}

TEST(CryptHeader, InitialValueOfTheReader) {
    const Block key = reference::FromHex("1F08260D1AC2465E"),
                iv = reference::FromHex("5A4F56C0FFEE0042");
    for (std::uint8_t version : {0, 1, 2, 7}) {
        CRYPTHEADER h;
        h.version = version;
        // Version 0 stores the initial value in clear, and from version 1 on it is stored
        // encrypted once under the file key.
        Block stored = version >= 1 ? reference::Encrypt(key.data(), iv.data()) : iv;
        std::memcpy(h.ivBlock, stored.data(), 8);
        Block got{};
        ASSERT_EQ(RecoverInitialValue(h, key.data(), CIPHER_SOFTWARE, got.data()), CRYPT_OK);
        EXPECT_EQ(got, iv) << int(version);
        EXPECT_EQ(reference::ToHex(h.ivBlock), reference::ToHex(stored.data()))
            << "header left as stored";
    }
}

// A file of each version, built from the format's definition, is read back: key, initial
// value and plain text come out, whatever the length.
TEST(CryptHeader, EveryVersionReadsBack) {
    for (std::uint8_t version : {0, 1, 2, 3})
        for (std::size_t length : {1, 7, 8, 9, 32767, 32768, 32769}) {
            SCOPED_TRACE(testing::Message()
                         << "version " << int(version) << ", " << length << " bytes");
            FileRecipe recipe;
            recipe.version = version;
            recipe.plain = fixture::Pattern(length);
            std::vector<std::uint8_t> file = BuildFile(recipe);
            ASSERT_EQ(file.size(), 64 + (length + 7) / 8 * 8);

            CRYPTHEADER h;
            ASSERT_EQ(ReadCryptHeaderBytes(file.data(), 64, file.size(), h), CRYPT_OK);
            EXPECT_EQ(h.plainLength, length);
            EXPECT_EQ(h.version, version);
            Block key = recipe.userKey, iv{};
            // Settles the key and recovers the initial value in one call. From here on key holds
            // the file key, which is what the decryption below needs.
            ASSERT_EQ(AcceptCryptHeader(h, key.data(), CIPHER_SOFTWARE, iv.data()), CRYPT_OK);
            EXPECT_EQ(key, fixture::FileKeyOf(recipe));
            EXPECT_EQ(iv, recipe.iv);

            std::vector<std::uint8_t> data(file.begin() + 64, file.end());
            reference::CbcDecrypt(key.data(), iv, data.data(), data.size());
            // Decryption works on whole blocks, so the padding can be cut off only afterwards,
            // using the length from the header.
            data.resize(h.plainLength);
            EXPECT_EQ(data, recipe.plain);
        }
}

// What the writer's steps produce is byte for byte the file the definition describes.
TEST(CryptHeader, WriterMatchesTheDefinition) {
    for (bool sealed : {false, true}) {
        FileRecipe recipe;
        recipe.sealed = sealed;
        recipe.plain = fixture::Pattern(1001);
        const auto *seed = reinterpret_cast<const std::uint8_t *>("76637600");

        CRYPTHEADER h;
        ResetHeader(h);
        // Starts as the user's key and becomes the variant in PrepareHeader, so that call must
        // come before the initial value is made and the data encrypted.
        Block key = recipe.userKey, iv{};
        ASSERT_EQ(PrepareHeader(h, key.data(), CIPHER_SOFTWARE), CRYPT_OK);
        DescribePlainFile(h, std::uint32_t(recipe.plain.size()), recipe.attributes);
        ASSERT_EQ(MakeInitialValue(h, key.data(), CIPHER_SOFTWARE, seed, iv.data()), CRYPT_OK);
        // The recipe takes over the initial value made from the seed, so that BuildFile encrypts
        // with the same one.
        std::memcpy(recipe.iv.data(), iv.data(), 8);
        EXPECT_EQ(recipe.iv, reference::Encrypt(
                                 key.data(), reinterpret_cast<const std::uint8_t *>("76637600")));

        std::vector<std::uint8_t> data = recipe.plain;
        // Zero padding up to a whole block: 1001 bytes become 1008. CipherChain is given a count
        // of blocks, here 126, not of bytes.
        data.resize((data.size() + 7) / 8 * 8, 0);
        ASSERT_EQ(CipherChain(CIPHER_SOFTWARE, key.data(), iv.data(), data.data(),
                              std::uint16_t(data.size() / 8), CP_ENCRYPT),
                  0);
        if (sealed) {
            // Set after DescribePlainFile, which clears it, and before AddHeader, so the chain
            // takes in the header with the flag set and the seal still zero.
            h.sealFlag = CRYPT_FLAG_SET;
            SealChain chain(key.data(), iv.data(), CIPHER_SOFTWARE);
            // The seal runs over the encrypted data. Add gets a copy, so data stays intact for the
            // comparison whatever happens to the buffer.
            std::vector<std::uint8_t> work = data;
            ASSERT_EQ(chain.AddHeader(h), CRYPT_OK);
            ASSERT_EQ(chain.Add(work.data(), work.size()), CRYPT_OK);
            ASSERT_EQ(chain.Finish(h.seal), CRYPT_OK);
        }
        // Encoded last, because Finish writes the seal into the header.
        std::vector<std::uint8_t> written = Encoded(h);
        written.insert(written.end(), data.begin(), data.end());
        EXPECT_EQ(written, BuildFile(recipe)) << "sealed " << sealed;
    }
}

} // namespace
