/*
 * Checks the key file byte by byte as SaveKeys writes it and as a second Configuration reads it
 * back. The image is 672 bytes: an 8-byte check value, the 8-byte wrapped key and sixteen 41-byte
 * records encrypted together. Tests fill the table in memory through Add, save it, then either
 * decrypt the records with the master key still held by config or log on afresh from disk. The
 * later tests put something wrong in the key file's place and check that it is told apart from a
 * missing file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "tests/app/keys/key_table_text.h"
#include "tests/app/keys/keys_reference.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

using keystest::Bytes;
using keystest::BytesOf;

// SetUp only sets the password; no key file exists until a test calls SaveKeys.
class KeyFile : public ::testing::Test {
  protected:
    void SetUp() override { config.SetPassword("GEHEIM"); }
    // Changes the table in memory only, so RecordAt shows the new key after the next SaveKeys and
    // not before. The value must hold 8 bytes, as only its pointer is passed on.
    int Add(std::string_view name, const Bytes &value, std::uint8_t kind = KEY_KIND_VALUE,
            std::string_view phrase = "") {
        char n[16], p[16];
        SetKeyText(n, name);
        SetKeyText(p, phrase);
        return config.AddKey(kind, n, p, value.data());
    }
    Bytes Image() const { return BytesOf(ReadFile(dir / "RODURADA.KEY")); }
    Bytes Records() const {
        return keystest::DecryptRecords(Image(), BytesOf(config.masterKey, 8));
    }
    // Record k starts at byte 41 * k of the decrypted part, so record 2 covers bytes 82 to 122; k
    // must lie between 0 and 15.
    Bytes RecordAt(int k) const {
        Bytes all = Records();
        return Bytes(all.begin() + 41 * k, all.begin() + 41 * (k + 1));
    }

    TempDir dir;
    Configuration config{dir.Path()};
    const Bytes valueA = keystest::FromHex("0123456789ABCDEF");
    const Bytes valueB = keystest::FromHex("FEDCBA9876543201");
    const Bytes valueC = keystest::FromHex("1313131313131313");
    const Bytes valueD = keystest::FromHex("0101010101010101");
};

TEST_F(KeyFile, FreshFileIsCheckValueWrappedKeyAnd82EqualBlocks) {
    ASSERT_EQ(config.SaveKeys(), 0);
    Bytes image = Image();
    ASSERT_EQ(image.size(), 672u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 8), BytesOf(config.checkValue, 8));
    EXPECT_EQ(Bytes(image.begin() + 8, image.begin() + 16), BytesOf(config.wrappedKey, 8));
    // In ECB mode equal plain blocks give equal cipher blocks, so an empty table of 656 zero bytes
    // must appear as this one block repeated 82 times.
    const Bytes zeroBlock = keystest::DesEcb(BytesOf(config.masterKey, 8), Bytes(8, 0), false);
    for (int b = 0; b < 82; ++b)
        EXPECT_EQ(Bytes(image.begin() + 16 + 8 * b, image.begin() + 24 + 8 * b), zeroBlock) << b;
    EXPECT_EQ(Records(), Bytes(656, 0));
}

TEST_F(KeyFile, RecordsStayInTableOrderAfterAddAndRemove) {
    Add("A", valueA);
    // This value is not the one the phrase makes. That is fine here, because the test compares
    // saved bytes and never loads the file, where such a record would count as damage.
    Add("B", valueB, KEY_KIND_PHRASE, "Satz");
    Add("C", valueC);
    // Removing the middle key closes the gap: C moves from slot 2 to slot 1, and D, added later,
    // takes slot 2.
    config.RemoveKey(1);
    ASSERT_EQ(config.SaveKeys(), 0);
    EXPECT_EQ(RecordAt(0), RecordBytes(KEY_KIND_VALUE, "A", "", valueA));
    EXPECT_EQ(RecordAt(1), RecordBytes(KEY_KIND_VALUE, "C", "", valueC));
    for (int k = 2; k < 16; ++k)
        EXPECT_EQ(RecordAt(k), Bytes(41, 0)) << k;

    Add("D", valueD, KEY_KIND_PHRASE, "ABCDEFGHIJKLMNOP");
    ASSERT_EQ(config.SaveKeys(), 0);
    EXPECT_EQ(RecordAt(2), RecordBytes(KEY_KIND_PHRASE, "D", "ABCDEFGHIJKLMNOP", valueD));
    EXPECT_EQ(RecordAt(3), Bytes(41, 0));
}

TEST_F(KeyFile, SixteenCharacterNameIsStoredWithoutTerminatorAndReadInFull) {
    Add("ABCDEFGHIJKLMNOP", valueA);
    ASSERT_EQ(config.SaveKeys(), 0);
    EXPECT_EQ(RecordAt(0), RecordBytes(KEY_KIND_VALUE, "ABCDEFGHIJKLMNOP", "", valueA));

    // A second object reads from disk, so nothing can come from the table config still holds. The
    // name fills its field, so reading must stop at 16 characters without finding a terminator.
    Configuration next(dir.Path());
    ASSERT_EQ(next.ReadKeyHeader(), 0);
    ASSERT_EQ(next.CheckPassword("GEHEIM"), 1);
    ASSERT_EQ(next.LoadKeys(), 0);
    ASSERT_EQ(next.KeyCount(), 1);
    EXPECT_EQ(KeyTextOf(next.KeyName(0)), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(next.FindKey("ABCDEFGHIJKLMNOP"), 0);
}

TEST_F(KeyFile, FullTableRoundTrips) {
    for (int i = 0; i < 16; ++i) {
        if (i % 2) {
            const std::string phrase = "Satz \xE4" + std::to_string(i);
            // The value has to be derived from the phrase padded with zeros to 16 bytes, otherwise
            // LoadKeys would leave the record out and set the damage flag.
            Bytes block(16, 0);
            std::copy(phrase.begin(), phrase.end(), block.begin());
            Add("Name " + std::to_string(i), keystest::PhraseKeyOf(block), KEY_KIND_PHRASE, phrase);
        } else
            Add("Name \xDF" + std::to_string(i), valueA);
    }
    ASSERT_EQ(config.SaveKeys(), 0);
    Configuration next(dir.Path());
    ASSERT_EQ(next.ReadKeyHeader(), 0);
    ASSERT_EQ(next.CheckPassword("GEHEIM"), 1);
    ASSERT_EQ(next.LoadKeys(), 0);
    EXPECT_FALSE(next.KeyFileDamaged());
    ASSERT_EQ(next.KeyCount(), 16);
    // Compares whole tables, so the unused bytes behind short names and phrases must come back
    // unchanged as well.
    EXPECT_EQ(std::memcmp(next.keys, config.keys, sizeof next.keys), 0);
}

TEST_F(KeyFile, IsReadOnlyAfterWriteAndTheNextWriteStillWorks) {
    ASSERT_EQ(config.SaveKeys(), 0);
    struct stat st;
    ASSERT_EQ(::stat((dir / "RODURADA.KEY").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    // The read-only mode does not block the next save, because the new image goes to a temporary
    // file that is renamed over the old one.
    Add("A", valueA);
    ASSERT_EQ(config.SaveKeys(), 0);
    EXPECT_EQ(RecordAt(0), RecordBytes(KEY_KIND_VALUE, "A", "", valueA));
    EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.KE~"));
}

TEST_F(KeyFile, LeftoverTemporaryFileIsReplaced) {
    // A short, read-only leftover, as an interrupted save could leave it; neither its mode nor its
    // content may affect the new file.
    WriteFile(dir / "RODURADA.KE~", "alt");
    ::chmod((dir / "RODURADA.KE~").c_str(), 0400);
    ASSERT_EQ(config.SaveKeys(), 0);
    EXPECT_EQ(Image().size(), 672u);
    EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.KE~"));
}

TEST_F(KeyFile, OnlyAFileOfExactly672BytesIsAKeyFile) {
    ASSERT_EQ(config.SaveKeys(), 0);
    const std::string image = ReadFile(dir / "RODURADA.KEY");
    ::chmod((dir / "RODURADA.KEY").c_str(), 0600);
    struct Case {
        std::string bytes;
        int header;
    } cases[] = {
        {image, 0},
        // A key file of another length is damaged, never missing: a first run would
        // replace it, and the keys it may hold would be lost.
        {image + std::string(28, 'x'), KEYFILE_UNUSABLE},
        {image + "x", KEYFILE_UNUSABLE},
        {image.substr(0, 671), KEYFILE_UNUSABLE},
        {"", KEYFILE_UNUSABLE},
    };
    for (const auto &c : cases) {
        WriteFile(dir / "RODURADA.KEY", c.bytes);
        Configuration next(dir.Path());
        EXPECT_EQ(next.ReadKeyHeader(), c.header) << c.bytes.size();
        if (c.header == 0) {
            EXPECT_EQ(BytesOf(next.checkValue, 8), BytesOf(config.checkValue, 8));
            ASSERT_EQ(next.CheckPassword("GEHEIM"), 1);
            EXPECT_EQ(next.LoadKeys(), 0);
            EXPECT_FALSE(next.KeyFileDamaged());
        } else {
            // Nothing is taken from a file of the wrong length: the check value stays zero.
            EXPECT_EQ(BytesOf(next.checkValue, 8), Bytes(8, 0));
        }
    }
    std::filesystem::remove(dir / "RODURADA.KEY");
    Configuration none(dir.Path());
    EXPECT_EQ(none.ReadKeyHeader(), -1);
    EXPECT_EQ(none.LoadKeys(), -1);
    EXPECT_EQ(none.KeyCount(), 0);
}

// One wrong byte anywhere in the stored check value refuses the right password.
TEST_F(KeyFile, EveryByteOfTheStoredCheckValueCounts) {
    ASSERT_EQ(config.SaveKeys(), 0);
    const std::string image = ReadFile(dir / "RODURADA.KEY");
    ::chmod((dir / "RODURADA.KEY").c_str(), 0600);
    for (std::size_t i = 0; i < 8; ++i) {
        std::string flipped = image;
        // Inverts all eight bits, so the byte differs whatever it held. The length stays 672,
        // which is why the header still reads without error.
        flipped[KEYFILE_CHECK_OFFSET + i] ^= '\xff';
        WriteFile(dir / "RODURADA.KEY", flipped);
        Configuration next(dir.Path());
        ASSERT_EQ(next.ReadKeyHeader(), 0) << i;
        EXPECT_EQ(next.CheckPassword("GEHEIM"), 0) << "check value byte " << i;
    }
    // With the original bytes back the same password fits, so the refusals above came from the
    // changed byte alone.
    WriteFile(dir / "RODURADA.KEY", image);
    Configuration intact(dir.Path());
    ASSERT_EQ(intact.ReadKeyHeader(), 0);
    EXPECT_EQ(intact.CheckPassword("GEHEIM"), 1);
}

TEST_F(KeyFile, WhatIsNoRegularFileInTheKeyFilesPlaceIsUnusableNotMissing) {
    const std::string path = dir / "RODURADA.KEY";
    ASSERT_EQ(config.SaveKeys(), 0);
    const std::string image = ReadFile(path);
    std::filesystem::rename(path, dir / "elsewhere");
    // A directory, a FIFO, a link to a good key file and a link to nothing. Opening a FIFO for
    // reading normally waits for a writer, so the reader must not hang there, and the dangling
    // link must not pass for a free place in which a first run may write.
    const std::function<void()> makers[] = {
        [&] { std::filesystem::create_directory(path); },
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [&] { std::filesystem::create_symlink(dir / "elsewhere", path); },
        [&] { std::filesystem::create_symlink(dir / "nowhere", path); },
    };
    for (const auto &make : makers) {
        make();
        Configuration next(dir.Path());
        EXPECT_EQ(next.ReadKeyHeader(), KEYFILE_UNUSABLE);
        // Removes the link itself and not its target, so the real key file set aside above
        // survives for the comparison below.
        std::filesystem::remove(path);
    }
    std::filesystem::rename(dir / "elsewhere", path);
    EXPECT_EQ(ReadFile(path), image);
    // A folder that does not exist counts as a missing key file, not an unusable one.
    Configuration missing(dir / "sub/");
    EXPECT_EQ(missing.ReadKeyHeader(), KEYFILE_MISSING);
}

} // namespace
