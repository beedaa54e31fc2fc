#include "app/keys/key_change.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_file_messages.h"
#include "app/keys/key_record.h"
#include "tests/app/keys/memory_key_store.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

// A configuration over a key file in memory, with the log in a temporary folder.
class KeyChangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config.SetPassword("GEHEIM");
        ASSERT_EQ(Create("Erster", "01010101010101").change, KeyChange::Done);
        ASSERT_EQ(Create("Zweiter", "02020202020202").change, KeyChange::Done);
        std::filesystem::remove(dir / "RODURADA.LOG");
    }
    KeyChangeOutcome Create(std::string_view name, std::string_view hex) {
        return CreateKey(config, name, KEY_ENTRY_HEX, hex, retry);
    }
    std::string Names() const {
        std::string names;
        for (int i = 0; i < config.KeyCount(); ++i)
            names += std::string(KeyTextOf(config.KeyName(i))) + ",";
        return names;
    }
    std::string Log() const {
        return std::filesystem::exists(dir / "RODURADA.LOG") ? ReadFile(dir / "RODURADA.LOG") : "";
    }
    // The names held in the key file as it was last saved.
    std::string SavedNames() {
        Configuration reader(dir.Path(), std::make_unique<MemoryKeyStore>(image));
        EXPECT_EQ(reader.ReadKeyHeader(), 0);
        EXPECT_EQ(reader.CheckPassword("GEHEIM"), 1);
        EXPECT_EQ(reader.LoadKeys(), 0);
        std::string names;
        for (int i = 0; i < reader.KeyCount(); ++i)
            names += std::string(KeyTextOf(reader.KeyName(i))) + ",";
        return names;
    }

    TempDir dir;
    std::shared_ptr<MemoryImage> image = std::make_shared<MemoryImage>();
    Configuration config{dir.Path(), std::make_unique<MemoryKeyStore>(image)};
    int questions = 0;
    SaveRetry retry = [this] {
        ++questions;
        return false;
    };
};

TEST_F(KeyChangeTest, ANewKeyIsAddedSavedAndLogged) {
    const KeyChangeOutcome made = CreateKey(config,
                                            "  Gr\xF6\xDF"
                                            "e ",
                                            KEY_ENTRY_PHRASE, " Satz", retry);
    EXPECT_EQ(made.change, KeyChange::Done);
    EXPECT_FALSE(made.logFailed);
    EXPECT_EQ(Names(), "Erster,Zweiter,Gr\xF6\xDF"
                       "e ,");
    EXPECT_EQ(SavedNames(), Names());
    EXPECT_EQ(Log(), "Schl\x81ssel \"Gr\x94\xE1"
                     "e \" erzeugt\r\n");
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(KeyChangeMessage(made, false), "");
}

// The checks run in the order name, duplicate, value, limit; a refused key changes
// nothing: not the table, not the file, not the log.
TEST_F(KeyChangeTest, ARefusedKeyChangesNothing) {
    for (int i = config.KeyCount(); i < KEY_TABLE_SIZE; ++i) {
        const char name[] = {'K', static_cast<char>('a' + i), '\0'};
        ASSERT_EQ(Create(name, "0123456789ABCD").change, KeyChange::Done);
    }
    std::filesystem::remove(dir / "RODURADA.LOG");
    const int writes = image->writes;
    struct Case {
        const char *name;
        const char *value;
        NewKeyResult refusal;
        const char *message;
    } cases[] = {
        {"  ", "00", NewKeyResult::BadName, "Schlüsselname ungültig."},
        {"Erster", "00", NewKeyResult::Duplicate, "Schlüssel bereits vorhanden."},
        {"Neu", "00000000000000", NewKeyResult::BadValue, "Falscher Schlüsselwert"},
        {"Neu", "0123456789ABCD", NewKeyResult::TableFull, "Maximal 16 Schlüssel zulässig."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const KeyChangeOutcome made = Create(c.name, c.value);
        EXPECT_EQ(made.change, KeyChange::Refused);
        EXPECT_EQ(made.refusal, c.refusal);
        EXPECT_EQ(KeyChangeMessage(made, false), c.message);
        EXPECT_EQ(config.KeyCount(), KEY_TABLE_SIZE);
    }
    EXPECT_EQ(image->writes, writes);
    EXPECT_EQ(Log(), "");
}

// Each failed save asks; Wiederholen tries again, Abbruch takes the new key out of the
// table again, so that no file can be encrypted with a key the key file does not hold.
TEST_F(KeyChangeTest, ANewKeyWhoseSaveIsGivenUpLeavesTheTable) {
    image->refuseWrites = true;
    retry = [this] { return ++questions < 3; };
    const KeyChangeOutcome made = Create("Neu", "0123456789ABCD");
    EXPECT_EQ(made.change, KeyChange::NotSaved);
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(KeyChangeMessage(made, false), "Der Schlüssel wurde nicht gespeichert.");
    EXPECT_EQ(Names(), "Erster,Zweiter,");
    EXPECT_EQ(config.FindKey("Neu"), -1);
    EXPECT_EQ(Log(), "") << "no line for a key that was not saved";

    questions = 0;
    retry = [this] {
        image->refuseWrites = false;
        return ++questions == 1;
    };
    image->refuseWrites = true;
    EXPECT_EQ(Create("Neu", "0123456789ABCD").change, KeyChange::Done);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(SavedNames(), "Erster,Zweiter,Neu,");
    EXPECT_EQ(Log(), "Schl\x81ssel \"Neu\" erzeugt\r\n");
}

TEST_F(KeyChangeTest, ADeletedKeyIsSavedAndLoggedAndTheOthersKeepTheirOrder) {
    ASSERT_EQ(Create("Dritter", "03030303030303").change, KeyChange::Done);
    std::filesystem::remove(dir / "RODURADA.LOG");
    const KeyChangeOutcome removed = DeleteKey(config, 0, retry);
    EXPECT_EQ(removed.change, KeyChange::Done);
    EXPECT_EQ(Names(), "Zweiter,Dritter,");
    EXPECT_EQ(SavedNames(), "Zweiter,Dritter,");
    EXPECT_EQ(Log(), "Schl\x81ssel \"Erster\" gel\x94scht\r\n");
    EXPECT_EQ(DeleteKey(config, 2, retry).change, KeyChange::NoSuchKey);
    EXPECT_EQ(DeleteKey(config, -1, retry).change, KeyChange::NoSuchKey);
    EXPECT_EQ(Names(), "Zweiter,Dritter,");
}

// Given up, the key stays out of the table until the program ends and comes back with
// the file at the next start; the log line is written all the same.
TEST_F(KeyChangeTest, ADeleteWhoseSaveIsGivenUpComesBackAtTheNextStart) {
    image->refuseWrites = true;
    const KeyChangeOutcome removed = DeleteKey(config, 1, retry);
    EXPECT_EQ(removed.change, KeyChange::NotSaved);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(KeyChangeMessage(removed, true),
              "Der Schlüssel wurde nicht aus der Schlüsseldatei\r\nentfernt und wird somit beim "
              "nächsten Programmstart\r\nwieder erscheinen.");
    EXPECT_EQ(Names(), "Erster,");
    EXPECT_EQ(SavedNames(), "Erster,Zweiter,");
    EXPECT_EQ(Log(), "Schl\x81ssel \"Zweiter\" gel\x94scht\r\n");
}

// A key file that could not be read as it is is never rewritten: create and delete
// change nothing and ask nothing.
TEST_F(KeyChangeTest, ADamagedKeyFileIsNotChanged) {
    Configuration damaged(dir.Path(),
                          std::make_unique<MemoryKeyStore>(std::make_shared<MemoryImage>()));
    ASSERT_NE(damaged.LoadKeys(), 0);
    ASSERT_TRUE(damaged.KeyFileDamaged());
    const KeyChangeOutcome outcomes[] = {
        CreateKey(damaged, "Neu", KEY_ENTRY_HEX, "0123456789ABCD", retry),
        DeleteKey(damaged, 0, retry),
    };
    for (const KeyChangeOutcome &o : outcomes) {
        EXPECT_EQ(o.change, KeyChange::Damaged);
        EXPECT_EQ(KeyChangeMessage(o, false),
                  "Die Schlüsseldatei ist beschädigt und wird nicht verändert.");
    }
    EXPECT_EQ(damaged.KeyCount(), 0);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(Log(), "");
}

// A log that cannot be written is reported; the change stands.
TEST_F(KeyChangeTest, AKeyFileChangedByAnotherProgramIsNeitherWrittenNorAskedAbout) {
    image->changedElsewhere = true;
    const KeyChangeOutcome made = Create("Dritter", "03030303030303");
    EXPECT_EQ(made.change, KeyChange::Changed);
    EXPECT_EQ(KeyChangeMessage(made, false), KEY_FILE_CHANGED_TEXT);
    const KeyChangeOutcome removed = DeleteKey(config, 0, retry);
    EXPECT_EQ(removed.change, KeyChange::Changed);
    EXPECT_FALSE(removed.logFailed);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(Names(), "Erster,Zweiter,"); // the table this program showed, in its order
    EXPECT_EQ(Log(), "");
    image->changedElsewhere = false;
    EXPECT_EQ(SavedNames(), "Erster,Zweiter,");
}

TEST_F(KeyChangeTest, ALogThatCannotBeWrittenLeavesTheChange) {
    std::filesystem::create_directory(dir / "RODURADA.LOG");
    const KeyChangeOutcome made = Create("Neu", "0123456789ABCD");
    EXPECT_EQ(made.change, KeyChange::Done);
    EXPECT_TRUE(made.logFailed);
    const KeyChangeOutcome removed = DeleteKey(config, 0, retry);
    EXPECT_EQ(removed.change, KeyChange::Done);
    EXPECT_TRUE(removed.logFailed);
    EXPECT_EQ(SavedNames(), "Zweiter,Neu,");

    config.logEnabled = 0;
    const KeyChangeOutcome quiet = DeleteKey(config, 0, retry);
    EXPECT_FALSE(quiet.logFailed) << "nothing is written while logging is off";
}

} // namespace
