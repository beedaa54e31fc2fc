/*
 * Checks how a typed name, an entry mode and a value become a KEYENTRY, or which NewKeyResult
 * refuses them. MakeNewKey looks the name up in the Configuration but leaves the table alone;
 * adding the entry is a separate AddKey call, as SetUp does. The accepted entries are checked
 * field by field, with hexadecimal values turned back into digits and phrase values compared with
 * the independent reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "app/keys/key_value.h"
#include "app/keys/new_key.h"
#include "app/keys/password_values.h"
#include "tests/app/keys/keys_reference.h"
#include "tests/app/keys/memory_key_store.h"

namespace {

using keystest::Bytes;
using keystest::BytesOf;

// Starts each test with one key, "Alt", in the table, so that duplicates can be provoked. The key
// store is an empty memory image, so there is no key file and the key exists in this Configuration
// alone.
class NewKey : public ::testing::Test {
  protected:
    void SetUp() override {
        KEYENTRY e;
        ASSERT_EQ(MakeNewKey(config, "Alt", KEY_ENTRY_HEX, "01010101010101", e), NewKeyResult::Ok);
        config.AddKey(e.kind, e.name, e.phrase, e.value);
    }
    Configuration config{"/nonexistent/",
                         std::make_unique<MemoryKeyStore>(std::make_shared<MemoryImage>())};
};

// The checks run in the order name, duplicate, value; the first that fails is the answer.
TEST_F(NewKey, ChecksNameThenDuplicateThenValue) {
    // Several rows are wrong in more than one way to pin the order: "Alt" with an empty value is a
    // duplicate, not a bad value. Leading spaces go before the comparison, so "  Alt" is a
    // duplicate too, while "Alt " and "alt" are new names because trailing spaces and case count.
    struct Case {
        const char *name;
        int mode;
        const char *value;
        NewKeyResult result;
    } cases[] = {
        {"", KEY_ENTRY_HEX, "", NewKeyResult::BadName},
        {"   ", KEY_ENTRY_PHRASE, "Satz", NewKeyResult::BadName},
        {"A\tB", KEY_ENTRY_PHRASE, "Satz", NewKeyResult::BadName},
        {"ABCDEFGHIJKLMNOPQ", KEY_ENTRY_PHRASE, "", NewKeyResult::NameTooLong},
        {"Alt", KEY_ENTRY_HEX, "", NewKeyResult::Duplicate},
        {"  Alt", KEY_ENTRY_PHRASE, "Satz", NewKeyResult::Duplicate},
        {"Neu", KEY_ENTRY_PHRASE, "", NewKeyResult::BadValue},
        {"Neu", KEY_ENTRY_PHRASE, "    ", NewKeyResult::BadValue},
        {"Neu", KEY_ENTRY_PHRASE, "ABCDEFGHIJKLMNOPQ", NewKeyResult::PhraseTooLong},
        {"Neu", KEY_ENTRY_HEX, "", NewKeyResult::BadValue},
        {"Neu", KEY_ENTRY_HEX, "00000000000000", NewKeyResult::BadValue},
        {"Neu", KEY_ENTRY_HEX, "0123456789ABCG", NewKeyResult::BadValue},
        {"Neu", KEY_ENTRY_GENERATED, "", NewKeyResult::BadValue}, // before generating
        {"Alt ", KEY_ENTRY_HEX, "0123456789ABCD", NewKeyResult::Ok},
        {"alt", KEY_ENTRY_HEX, "0123456789ABCD", NewKeyResult::Ok},
        {"ABCDEFGHIJKLMNOP", KEY_ENTRY_PHRASE, "ABCDEFGHIJKLMNOP", NewKeyResult::Ok},
    };
    for (const auto &c : cases) {
        KEYENTRY e;
        EXPECT_EQ(MakeNewKey(config, c.name, c.mode, c.value, e), c.result)
            << '"' << c.name << "\" \"" << c.value << '"';
        if (c.result != NewKeyResult::Ok) {
            // A refusal must leave the whole entry zero, so that no part of a name, phrase or
            // value stays behind in it.
            const auto *p = reinterpret_cast<const std::uint8_t *>(&e);
            EXPECT_TRUE(std::all_of(p, p + sizeof e, [](std::uint8_t b) { return b == 0; }));
        }
    }
}

TEST_F(NewKey, NameLosesLeadingSpacesOnly) {
    KEYENTRY e;
    ASSERT_EQ(MakeNewKey(config,
                         "  Mein Schl\xFC"
                         "ssel ",
                         KEY_ENTRY_HEX, "0123456789abcd", e),
              NewKeyResult::Ok);
    // The name is 15 bytes with its trailing space, so one NUL fills the field. All 16 bytes are
    // compared because a name of full length has no room for a terminator.
    EXPECT_EQ(std::string(e.name, 16), std::string("Mein Schl\xFC"
                                                   "ssel ") +
                                           std::string(1, '\0'));
    EXPECT_EQ(TakeKeyName("  A"), "A");
    EXPECT_EQ(TakeKeyName("A "), "A ");
}

TEST_F(NewKey, HexValueIsExpandedWithParityAndNoPhrase) {
    KEYENTRY lower, upper;
    ASSERT_EQ(MakeNewKey(config, "K", KEY_ENTRY_HEX, "0123456789abcd", lower), NewKeyResult::Ok);
    ASSERT_EQ(MakeNewKey(config, "K", KEY_ENTRY_HEX, "0123456789ABCD", upper), NewKeyResult::Ok);
    EXPECT_EQ(lower.kind, KEY_KIND_VALUE);
    EXPECT_EQ(BytesOf(lower.value, 8), BytesOf(upper.value, 8));
    // A key typed as digits has no phrase, and its phrase field must be zero throughout.
    EXPECT_EQ(BytesOf(reinterpret_cast<const std::uint8_t *>(lower.phrase), 16), Bytes(16, 0));
    std::uint8_t bits[7];
    // Compressing drops the parity bits and leaves the 7 typed bytes, so formatting them must give
    // the 14 digits back in upper case.
    CompressKeyValue(lower.value, bits);
    EXPECT_EQ(FormatHexValue(bits, 7), "0123456789ABCD");
}

TEST_F(NewKey, PhraseKeyKeepsThePhraseWithoutLeadingSpaces) {
    KEYENTRY e;
    ASSERT_EQ(MakeNewKey(config, "P", KEY_ENTRY_PHRASE, "  Satz", e), NewKeyResult::Ok);
    EXPECT_EQ(e.kind, KEY_KIND_PHRASE);
    EXPECT_EQ(std::string(e.phrase, 16), std::string("Satz") + std::string(12, '\0'));
    Bytes block(16);
    // The block is made from the phrase without its spaces, so the values agree only if MakeNewKey
    // drops them before it derives the key.
    MakePhraseBlock("Satz", block.data());
    EXPECT_EQ(BytesOf(e.value, 8), keystest::PhraseKeyOf(block));
}

TEST_F(NewKey, GeneratedDigitsMakeAValueKey) {
    KEYENTRY e;
    // The generator gives 16 digits but a key takes 14, which are 7 bytes or 56 key bits. Cutting
    // them first lets the digits be compared whole below.
    const std::string digits = GenerateKeyDigits(config).substr(0, 14);
    ASSERT_EQ(MakeNewKey(config, "G", KEY_ENTRY_GENERATED, digits, e), NewKeyResult::Ok);
    std::uint8_t bits[7];
    CompressKeyValue(e.value, bits);
    EXPECT_EQ(FormatHexValue(bits, 7), digits);
}

TEST(NewKeyMessages, AreTheKeyServiceTexts) {
    // The texts are compared in full, so a change of wording must be made here as well. Ok has an
    // empty message.
    EXPECT_EQ(NewKeyMessage(NewKeyResult::BadName), "Schlüsselname ungültig.");
    EXPECT_EQ(NewKeyMessage(NewKeyResult::Duplicate), "Schlüssel bereits vorhanden.");
    EXPECT_EQ(NewKeyMessage(NewKeyResult::BadValue), "Falscher Schlüsselwert");
    EXPECT_EQ(NewKeyMessage(NewKeyResult::TableFull), "Maximal 16 Schlüssel zulässig.");
    EXPECT_EQ(NewKeyMessage(NewKeyResult::Ok), "");
}

} // namespace
