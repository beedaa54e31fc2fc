/*
 * Follows text on its way to key values: a password becomes a 16-byte block, from which an unlock
 * key and a check value are derived, while a key phrase gets its own kind of block and yields one
 * 8-byte key. The derived values are held against fixed vectors from included tables and against
 * keystest's functions, which work them out from the same block. The last tests cover the step
 * before that, turning UTF-8 into upper-case ISO 8859 bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/keys/password_text.h"
#include "app/keys/password_values.h"
#include "tests/app/keys/keys_reference.h"

namespace {

using keystest::Bytes;
using keystest::BytesOf;
using keystest::ToHex;

Bytes PasswordBlock(std::string_view text) {
    // Prefilled with AA, so that a byte MakePasswordBlock leaves unwritten fails the comparison.
    Bytes block(16, 0xAA);
    MakePasswordBlock(text, block.data());
    return block;
}

Bytes PhraseBlock(std::string_view text) {
    // A block of zeros would hide missing zero padding; AA shows it.
    Bytes block(16, 0xAA);
    MakePhraseBlock(text, block.data());
    return block;
}

TEST(PasswordBlock, TextThenZeroThenSpaces) {
    // Strings with explicit lengths, because the blocks contain a zero byte at which a plain
    // literal would end. "GEHEIM" gives 6 letters, 1 zero and 9 spaces, 16 in all. Blanks typed at
    // the end of a password stay in front of the zero.
    struct Case {
        std::string text;
        std::string block;
    } cases[] = {
        {"GEHEIM", std::string("GEHEIM\0", 7) + std::string(9, ' ')},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"}, // 16 characters: no zero byte
        {"", std::string(1, '\0') + std::string(15, ' ')},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP"}, // never more than the block
        {"\xC4\xD6\xDC\xDF  ", std::string("\xC4\xD6\xDC\xDF  \0", 7) + std::string(9, ' ')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PasswordBlock(c.text), BytesOf(c.block)) << c.text;
}

TEST(PhraseBlock, TextThenZeros) {
    EXPECT_EQ(PhraseBlock("GEHEIM"), BytesOf(std::string("GEHEIM") + std::string(10, '\0')));
    EXPECT_EQ(PhraseBlock("ABCDEFGHIJKLMNOP"), BytesOf("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(PhraseBlock(""), Bytes(16, 0));
}

TEST(CompressBlock, IsTheCbcChainUnderOneWayKey1) {
    for (std::string text : {"GEHEIM", "ABCDEFGHIJKLMNOP", ""}) {
        Bytes block = PasswordBlock(text), out(8);
        CompressBlock(block.data(), out.data());
        EXPECT_EQ(out, keystest::Compress(block)) << text;
    }
}

// The values every key file depends on, pinned: they change only if the one-way keys
// or the derivation change, and then no existing key file opens any more.
TEST(DerivePasswordValues, KnownAnswers) {
    struct Case {
        const char *password;
        const char *unlockKey;
        const char *checkValue;
    } cases[] = {
#include "tests/app/keys/password_vectors.inc"
    };
    for (const auto &c : cases) {
        Bytes unlock(8), check(8);
        DerivePasswordValues(c.password, unlock.data(), check.data());
        EXPECT_EQ(ToHex(unlock), c.unlockKey) << c.password;
        EXPECT_EQ(ToHex(check), c.checkValue) << c.password;
        Bytes block = PasswordBlock(c.password);
        // A change made alike in the program and in the reference would pass here; only the pinned
        // values above would catch it.
        EXPECT_EQ(unlock, keystest::UnlockKeyOf(block)) << c.password;
        EXPECT_EQ(check, keystest::CheckValueOf(block)) << c.password;
    }
}

TEST(PhraseToKey, KnownAnswers) {
    struct Case {
        const char *phrase;
        const char *key;
    } cases[] = {
#include "tests/app/keys/phrase_vectors.inc"
    };
    for (const auto &c : cases) {
        Bytes block = PhraseBlock(c.phrase);
        PhraseToKey(block.data());
        // PhraseToKey works in place and leaves the key in the first 8 of the 16 bytes. The
        // reference below therefore needs a newly made block.
        Bytes key(block.begin(), block.begin() + 8);
        EXPECT_EQ(ToHex(key), c.key) << c.phrase;
        EXPECT_EQ(key, keystest::PhraseKeyOf(PhraseBlock(c.phrase))) << c.phrase;
    }
}

TEST(PhraseToKey, SameTextAsPasswordAndAsPhraseDiffers) {
    // The two derivations already start from different blocks: after "GEHEIM" a phrase has ten
    // zeros, a password one zero and nine spaces.
    Bytes phrase = PhraseBlock("GEHEIM");
    PhraseToKey(phrase.data());
    Bytes unlock(8), check(8);
    DerivePasswordValues("GEHEIM", unlock.data(), check.data());
    EXPECT_NE(Bytes(phrase.begin(), phrase.begin() + 8), check);
}

TEST(PhraseToKey, LetterCaseCounts) {
    Bytes lower = PhraseBlock("geheim"), upper = PhraseBlock("GEHEIM");
    PhraseToKey(lower.data());
    PhraseToKey(upper.data());
    EXPECT_NE(Bytes(lower.begin(), lower.begin() + 8), Bytes(upper.begin(), upper.begin() + 8));
}

TEST(UpperCasePassword, MapsTheIso8859Letters) {
    // a-z, E0-F6 and F8-FE move down by 20; ß (DF), ÷ (F7), ÿ (FF) and the rest stay.
    std::string text = "az AZ09\xE0\xE4\xF6\xF8\xFE \xDF\xF7\xFF\xC4\x9A\x8A";
    // 9A and 8A are a small and a capital letter in Windows-1252 but control codes in ISO 8859-1,
    // so 9A is not mapped to 8A.
    UpperCasePassword(text);
    EXPECT_EQ(text, "AZ AZ09\xC0\xC4\xD6\xD8\xDE \xDF\xF7\xFF\xC4\x9A\x8A");
}

TEST(UpperCasePassword, PasswordsDifferingInCaseGiveTheSameValues) {
    std::string a, b;
    ASSERT_TRUE(PasswordFromUtf8("Geheimnis\u00e4", a));
    ASSERT_TRUE(PasswordFromUtf8("GEHEIMNIS\u00c4", b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, "GEHEIMNIS\xC4");
    std::string none;
    // Characters without an ISO 8859-1 byte make the conversion fail, and the output stays empty
    // rather than holding part of a password.
    EXPECT_FALSE(PasswordFromUtf8("\u4e2d\u6587", none));
    EXPECT_TRUE(none.empty());
}

} // namespace
