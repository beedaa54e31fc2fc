/*
 * Exercises the key table that a Configuration holds in memory: adding, removing, finding and
 * reading keys, the fixed text fields they use, and what is left in the object's bytes after
 * destruction. Each table test gets a fresh Configuration over a MemoryKeyStore, and no test here
 * loads or saves. Results are checked through return values, through NamesOf, which shows the
 * table's order as one string, and in places through the raw bytes of an entry or of the whole
 * object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "tests/app/keys/key_table_text.h"
#include "tests/app/keys/memory_key_store.h"

namespace {

// A temporary 16-byte field, so that a name or phrase can be passed to AddKey inline; it lives
// until that call returns.
struct Field16 {
    char b[16] = {};
    explicit Field16(std::string_view text) { SetKeyText(b, text); }
};

class KeyTable : public ::testing::Test {
  protected:
    // Returns AddKey's result: the new key count, or -1 when the table is full. The fill byte is
    // repeated through the value, so a test can tell from one byte which key it is looking at.
    int Add(std::string_view name, std::uint8_t fill = 0x01) {
        std::uint8_t value[8];
        std::memset(value, fill, 8);
        return config.AddKey(KEY_KIND_VALUE, Field16(name).b, Field16("").b, value);
    }
    Configuration config{"/nonexistent/",
                         std::make_unique<MemoryKeyStore>(std::make_shared<MemoryImage>())};
};

TEST_F(KeyTable, StartsEmptyWithDefaults) {
    EXPECT_EQ(config.KeyCount(), 0);
    EXPECT_EQ(config.KeyName(0), nullptr);
    EXPECT_EQ(config.KeyValue(0), nullptr);
    EXPECT_EQ(config.FindKey("A"), -1);
    EXPECT_EQ(config.logPath, "/nonexistent/RODURADA.LOG");
    EXPECT_EQ(config.logEnabled, 1);
    EXPECT_EQ(config.boardInUse, 0);
    EXPECT_EQ(config.boardAddress, 0);
}

TEST_F(KeyTable, AddAppendsAndRemoveMovesLaterKeysUp) {
    EXPECT_EQ(Add("A", 0x0B), 1);
    EXPECT_EQ(Add("B", 0x0D), 2);
    EXPECT_EQ(Add("C", 0x0E), 3);
    EXPECT_EQ(NamesOf(config), "A,B,C,");
    // The result is the number of keys left. C moves from index 2 to 1, and its fill 0x0E below
    // shows that the value moved along with the name.
    EXPECT_EQ(config.RemoveKey(1), 2);
    EXPECT_EQ(NamesOf(config), "A,C,");
    EXPECT_EQ(config.KeyValue(1)[0], 0x0E);
    // The place the last key left is all zero again.
    const std::uint8_t *vacated = reinterpret_cast<const std::uint8_t *>(&config.keys[2]);
    EXPECT_TRUE(
        std::all_of(vacated, vacated + sizeof(KEYENTRY), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(Add("D"), 3);
    EXPECT_EQ(NamesOf(config), "A,C,D,");
    EXPECT_EQ(config.RemoveKey(0), 2);
    EXPECT_EQ(config.RemoveKey(1), 1);
    EXPECT_EQ(config.RemoveKey(0), 0);
    EXPECT_EQ(NamesOf(config), "");
}

TEST_F(KeyTable, IndexesOutsideTheTableAreRefused) {
    Add("A");
    // A kind the calls below must leave alone: a refused GetKey may not touch its output
    // arguments.
    std::uint8_t kind = 9;
    const char *name = nullptr, *phrase = nullptr;
    const std::uint8_t *value = nullptr;
    // With one key stored: below the table, the first unused place, the first index past 16
    // places, and far outside.
    for (int i : {-1, 1, 16, 1000}) {
        EXPECT_EQ(config.KeyName(i), nullptr) << i;
        EXPECT_EQ(config.KeyValue(i), nullptr) << i;
        EXPECT_EQ(config.GetKey(i, kind, name, phrase, value), -1) << i;
        EXPECT_EQ(config.RemoveKey(i), -1) << i;
    }
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(config.KeyCount(), 1);
    // Success returns the index itself, so 0 here means the first key was found.
    EXPECT_EQ(config.GetKey(0, kind, name, phrase, value), 0);
    EXPECT_EQ(kind, KEY_KIND_VALUE);
    EXPECT_EQ(KeyTextOf(name), "A");
}

TEST_F(KeyTable, SeventeenthKeyIsRefused) {
    for (int i = 0; i < 16; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "K%d", i);
        ASSERT_EQ(Add(name), i + 1);
    }
    EXPECT_EQ(Add("X"), -1);
    EXPECT_EQ(config.KeyCount(), 16);
    EXPECT_EQ(config.FindKey("X"), -1);
}

TEST_F(KeyTable, FindKeyComparesWholeNamesCaseSensitively) {
    Add("Alpha");
    Add("alpha");
    // Fills all 16 characters, so the stored name has no terminator and the comparison must stop
    // at the field's end.
    Add("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(config.FindKey("Alpha"), 0);
    EXPECT_EQ(config.FindKey("alpha"), 1);
    EXPECT_EQ(config.FindKey("ABCDEFGHIJKLMNOP"), 2);
    EXPECT_EQ(config.FindKey("ALPHA"), -1);
    EXPECT_EQ(config.FindKey("Alph"), -1);
    EXPECT_EQ(config.FindKey("Alpha "), -1);
    // Comparing just the first 16 characters would wrongly find the key at index 2.
    EXPECT_EQ(config.FindKey("ABCDEFGHIJKLMNOPQ"), -1); // longer than any name
    EXPECT_EQ(config.FindKey(""), -1);
}

TEST(KeyText, SixteenCharactersHaveNoTerminator) {
    char field[16];
    SetKeyText(field, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(std::string(field, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(KeyTextOf(field), "ABCDEFGHIJKLMNOP");
    // Writing a shorter text over a full field must also clear the other 14 bytes, or the old
    // letters would show after "AB".
    SetKeyText(field, "AB");
    EXPECT_EQ(std::string(field, 16), std::string("AB") + std::string(14, '\0'));
    EXPECT_EQ(KeyTextOf(field), "AB");
}

} // namespace

namespace {

// True if the m bytes of needle occur in a row anywhere in the n bytes at p; std::search returns
// the end when they do not.
bool Contains(const unsigned char *p, std::size_t n, const std::uint8_t *needle, std::size_t m) {
    return std::search(p, p + n, needle, needle + m) != p + n;
}

// The object's own bytes after its destructor ran: no key value, name, master key or
// password value is left in them.
TEST(ConfigurationDestruction, WipesEveryKeyAndEveryPasswordValue) {
    // The object is built in a buffer of the test's own, which outlives it, so its bytes can still
    // be read after the destructor.
    alignas(Configuration) unsigned char storage[sizeof(Configuration)];
    auto *config = new (storage) Configuration(
        "/nonexistent/", std::make_unique<MemoryKeyStore>(std::make_shared<MemoryImage>()));
    config->SetPassword("ERSTES");
    config->SetPassword("ZWEITES"); // the backups now hold values too
    const std::uint8_t value[8] = {0xA7, 0x3B, 0x5D, 0xE9, 0x61, 0xC2, 0x8F, 0x15};
    char name[16], phrase[16];
    SetKeyText(name, "Verrat-Name");
    SetKeyText(phrase, "Verrat-Satz");
    config->AddKey(KEY_KIND_PHRASE, name, phrase, value);
    // Copied out now, since the fields themselves can't be used for comparison once the object is
    // destroyed.
    std::uint8_t secrets[6][8];
    std::memcpy(secrets[0], config->masterKey, 8);
    std::memcpy(secrets[1], config->masterKeyBackup, 8);
    std::memcpy(secrets[2], config->checkValue, 8);
    std::memcpy(secrets[3], config->checkValueBackup, 8);
    std::memcpy(secrets[4], config->wrappedKey, 8);
    std::memcpy(secrets[5], config->wrappedKeyBackup, 8);

    config->~Configuration();
    EXPECT_FALSE(Contains(storage, sizeof storage, value, 8));
    // Name and phrase both begin with these six letters, so one search covers both.
    EXPECT_FALSE(
        Contains(storage, sizeof storage, reinterpret_cast<const std::uint8_t *>("Verrat"), 6));
    for (const auto &secret : secrets)
        EXPECT_FALSE(Contains(storage, sizeof storage, secret, 8));
}

} // namespace
