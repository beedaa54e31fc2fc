/*
 * Builds key files with chosen records and checks what a newly started Configuration makes of
 * them. The fixture's writer supplies the password, the master key and a valid 16-byte header;
 * WriteRecords encrypts the records under that key, so a test can damage a record without
 * upsetting the password check. A reader goes through ReadKeyHeader, CheckPassword and LoadKeys in
 * that order, since each step builds on what the one before left in the object. Damage shows in
 * KeyFileDamaged, and SaveKeys must then refuse and leave the file as it is.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "tests/app/keys/key_table_text.h"
#include "tests/app/keys/keys_reference.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

using keystest::Bytes;
using keystest::BytesOf;

// Each byte has an odd number of one bits, as a loadable key value needs, so flipping the lowest
// bit of one byte is enough to spoil it.
const Bytes kOdd = keystest::FromHex("0123456789ABCDEF");
const Bytes kPhraseValue = keystest::FromHex("3F0FEADA61675AFB"); // of "ABCDEFGHIJKLMNOP"

Bytes Key(std::string_view name) {
    return RecordBytes(KEY_KIND_VALUE, name, "", kOdd);
}
// An unused slot is 41 zero bytes. Sixteen slots make 656 bytes, which is exactly 82 DES blocks,
// so the records need no padding.
Bytes Empty() {
    return Bytes(41, 0);
}

class BadKeyFile : public ::testing::Test {
  protected:
    void SetUp() override {
        writer.SetPassword("GEHEIM");
        ASSERT_EQ(writer.SaveKeys(), 0);
        header = Bytes(writer.checkValue, writer.checkValue + 8);
        header.insert(header.end(), writer.wrappedKey, writer.wrappedKey + 8);
    }
    // Writes a key file whose records are `records` (padded with empty ones), encrypted
    // under the writer's master key as a writer would.
    std::string WriteRecords(std::vector<Bytes> records) {
        Bytes plain;
        records.resize(16, Empty());
        for (const auto &r : records)
            plain.insert(plain.end(), r.begin(), r.end());
        Bytes image = header;
        Bytes cipher = keystest::DesEcb(BytesOf(writer.masterKey, 8), plain, false);
        image.insert(image.end(), cipher.begin(), cipher.end());
        std::string bytes(image.begin(), image.end());
        ::chmod((dir / "RODURADA.KEY").c_str(), 0600);
        // SaveKeys leaves the key file with mode 0400, so it has to be made writable before it can
        // be overwritten in place.
        WriteFile(dir / "RODURADA.KEY", bytes);
        return bytes;
    }
    // Must stay ahead of writer, which is initialised from its path.
    TempDir dir;
    Configuration writer{dir.Path()};
    Bytes header;
};

// Records that are neither a key nor empty are left out, the keys that are whole load in
// file order with their own values, and the file is never replaced afterwards.
TEST_F(BadKeyFile, DamagedRecordsAreLeftOutAndTheFileIsKept) {
    Bytes evenParity = kOdd;
    // 0x67 has five one bits and becomes 0x66 with four.
    evenParity[3] ^= 1;
    Bytes evenLastByte = kOdd;
    evenLastByte[7] ^= 1;
    Bytes hiddenValue = Empty();
    // Kind, name and phrase take 1 + 16 + 16 = 33 bytes, so this sets the first value byte while
    // the name stays empty.
    hiddenValue[33] = 0x5B;
    std::vector<Bytes> lastDamaged;
    for (char name = 'A'; name <= 'O'; ++name)
        lastDamaged.push_back(Key(std::string_view(&name, 1)));
    // Fifteen good keys put the bad record into the sixteenth slot, so a check that stops one slot
    // early would miss it.
    lastDamaged.push_back(RecordBytes(7, "P", "", kOdd));
    struct Case {
        const char *what;
        std::vector<Bytes> records;
        // Names that must load, each followed by a comma. A gap between keys counts as damage too,
        // although the keys on both sides of it still load.
        const char *names;
    } cases[] = {
        {"name with an escape sequence", {Key("A"), Key("\x1B[2J"), Key("C")}, "A,C,"},
        {"name with a line break", {Key("A\nB")}, ""},
        {"bytes after the name's end", {Key(std::string_view("A\0xy", 4)), Key("B")}, "B,"},
        {"unknown kind", {RecordBytes(7, "A", "", kOdd), Key("B")}, "B,"},
        {"value key with a phrase", {RecordBytes(KEY_KIND_VALUE, "A", "x", kOdd)}, ""},
        {"value with even parity",
         {RecordBytes(KEY_KIND_VALUE, "A", "", evenParity), Key("B")},
         "B,"},
        {"phrase key without a phrase", {RecordBytes(KEY_KIND_PHRASE, "A", "", kOdd)}, ""},
        {"phrase that is not text", {RecordBytes(KEY_KIND_PHRASE, "A", "\x01\x02", kOdd)}, ""},
        {"phrase key with a value its phrase does not make",
         {RecordBytes(KEY_KIND_PHRASE, "A", "ABCDEFGHIJKLMNOP", kOdd), Key("B")},
         "B,"},
        {"empty name over a value", {hiddenValue, Key("B")}, "B,"},
        {"key after an empty record", {Key("A"), Empty(), Key("C")}, "A,C,"},
        {"key after an empty first record", {Empty(), Key("B")}, "B,"},
        {"even parity in the last value byte",
         {RecordBytes(KEY_KIND_VALUE, "A", "", evenLastByte), Key("B")},
         "B,"},
        {"damaged last record", lastDamaged, "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = WriteRecords(c.records);
        Configuration config(dir.Path());
        ASSERT_EQ(config.ReadKeyHeader(), 0);
        ASSERT_EQ(config.CheckPassword("GEHEIM"), 1);
        // Damage does not make loading fail: the result is 0 and only the flag tells.
        ASSERT_EQ(config.LoadKeys(), 0);
        EXPECT_TRUE(config.KeyFileDamaged());
        EXPECT_EQ(NamesOf(config), c.names);
        for (int i = 0; i < config.KeyCount(); ++i)
            EXPECT_EQ(BytesOf(config.KeyValue(i), 8), kOdd);
        // Slots past the count must be zero in all 41 bytes, so a rejected record leaves nothing
        // behind in the table.
        for (int i = config.KeyCount(); i < 16; ++i)
            EXPECT_EQ(BytesOf(reinterpret_cast<const std::uint8_t *>(&config.keys[i]), 41), Empty())
                << i;
        EXPECT_EQ(config.SaveKeys(), -1);
        EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), before);
    }
}

// The counterpart to the damage cases: a space and bytes above 0x7F are valid in a name, a phrase
// key loads when its value matches its phrase, and trailing empty slots are normal.
TEST_F(BadKeyFile, WholeRecordsAreNotDamage) {
    WriteRecords(
        {Key("A"), RecordBytes(KEY_KIND_PHRASE, "B \xE4\xDF", "ABCDEFGHIJKLMNOP", kPhraseValue)});
    Configuration config(dir.Path());
    ASSERT_EQ(config.ReadKeyHeader(), 0);
    ASSERT_EQ(config.CheckPassword("GEHEIM"), 1);
    ASSERT_EQ(config.LoadKeys(), 0);
    EXPECT_FALSE(config.KeyFileDamaged());
    EXPECT_EQ(NamesOf(config), "A,B \xE4\xDF,");
    EXPECT_EQ(config.SaveKeys(), 0);
}

// A damaged wrapped key: the password still fits its check value, but the master key it
// unwraps turns every record into noise.
TEST_F(BadKeyFile, WrongMasterKeyShowsNoKeyAndKeepsTheFile) {
    WriteRecords({Key("A"), Key("B")});
    std::string bytes = ReadFile(dir / "RODURADA.KEY");
    // Bytes 0 to 7 hold the check value and 8 to 15 the wrapped key, so this hits only the latter.
    bytes[9] ^= 0x40;
    WriteFile(dir / "RODURADA.KEY", bytes);
    Configuration config(dir.Path());
    ASSERT_EQ(config.ReadKeyHeader(), 0);
    ASSERT_EQ(config.CheckPassword("GEHEIM"), 1);
    ASSERT_EQ(config.LoadKeys(), 0);
    EXPECT_TRUE(config.KeyFileDamaged());
    EXPECT_EQ(config.FindKey("A"), -1);
    EXPECT_EQ(config.SaveKeys(), -1);
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), bytes);
}

TEST_F(BadKeyFile, FileThatVanishesBeforeTheLogonIsNotWrittenAgain) {
    Configuration config(dir.Path());
    ASSERT_EQ(config.ReadKeyHeader(), 0);
    ASSERT_EQ(config.CheckPassword("GEHEIM"), 1);
    // The header is already in memory, so the logon succeeded; only the records are now out of
    // reach. Saving here would create a file without the lost keys.
    std::filesystem::remove(dir / "RODURADA.KEY");
    EXPECT_EQ(config.LoadKeys(), -1);
    EXPECT_EQ(config.KeyCount(), 0);
    EXPECT_TRUE(config.KeyFileDamaged());
    EXPECT_EQ(config.SaveKeys(), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.KEY"));
}

TEST_F(BadKeyFile, WrongPasswordReadsNoRecord) {
    const std::string before = WriteRecords({Key("A")});
    Configuration config(dir.Path());
    ASSERT_EQ(config.ReadKeyHeader(), 0);
    EXPECT_EQ(config.CheckPassword("FALSCH"), 0);
    // A refused password must leave no master key in the object.
    EXPECT_EQ(BytesOf(config.masterKey, 8), Bytes(8, 0));
    EXPECT_EQ(config.KeyCount(), 0);
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), before);
}

} // namespace
