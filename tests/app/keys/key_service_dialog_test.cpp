#include "app/keys/key_service_dialog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/keys/configuration.h"
#include "app/keys/key_change.h"
#include "app/keys/key_file_messages.h"
#include "app/keys/key_record.h"
#include "app/keys/key_value_field.h"
#include "app/keys/new_key.h"
#include "app/ui/message_window.h"
#include "platform/dos/fault_file_system.h"
#include "platform/kit/controls.h"
#include "platform/kit/environment.h"
#include "platform/kit/help_system.h"
#include "platform/kit/storage.h"
#include "tests/app/keys/key_table_text.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

// A key given to a message window: the hot letter of its button, with Alt, or Enter.
struct Answer {
    char32_t key;
    int modifiers = kit::MOD_ALT;
};
const Answer OK{kit::KEY_ENTER, 0};
const Answer JA{U'j'};
const Answer NEIN{U'n'};
const Answer WIEDERHOLEN{U'w'};
const Answer ABBRUCH{U'a'};

// One line of a dialog script: a step the test takes, or the answer to a message.
struct Act {
    std::function<void()> step;
    Answer answer{0, 0};
};
Act Do(std::function<void()> step) {
    return Act{std::move(step)};
}
Act Say(Answer answer) {
    return Act{nullptr, answer};
}

constexpr const char *HEX_VALUE = "0123456789ABCD";

// The names in the key file, as a fresh start finds them after the password.
std::string NamesOnDisk(const std::string &dir) {
    Configuration fresh(dir);
    if (fresh.ReadKeyHeader() != 0 || fresh.CheckPassword("GEHEIM") != 1 || fresh.LoadKeys() != 0)
        return "<unreadable>";
    return NamesOf(fresh);
}

// The key service on the headless display, over a real key file in a temporary program
// directory, with the built window file and the help system.
class KeyServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(storage.Error(), 0);
        config = std::make_unique<Configuration>(dir.Path());
        config->SetPassword("GEHEIM");
        ASSERT_EQ(config->SaveKeys(), 0);
    }
    // Keys made beforehand, each saved, in this order; the log starts empty.
    void MakeKeys(std::initializer_list<const char *> names, int mode = KEY_ENTRY_HEX,
                  const char *value = HEX_VALUE) {
        for (const char *name : names)
            ASSERT_EQ(CreateKey(*config, name, mode, value, {}).change, KeyChange::Done) << name;
        std::filesystem::remove(dir / "RODURADA.LOG");
    }
    KeyServiceDialog &Open() {
        dialog = std::make_unique<KeyServiceDialog>(*config);
        return *dialog;
    }
    kit::VerticalList &List() const {
        return static_cast<kit::VerticalList &>(*dialog->Find(KEYSERVICE_KEY_LIST));
    }
    kit::Object &NameField() const { return *dialog->Find(KEYSERVICE_NAME_FIELD); }
    kit::Object &DeleteButton() const { return *dialog->Find(KEYSERVICE_DELETE_BUTTON); }
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < List().EntryCount(); ++i)
            texts.push_back(List().EntryText(i));
        return texts;
    }
    std::string Log() const {
        const std::string path = dir / "RODURADA.LOG";
        return std::filesystem::is_regular_file(path) ? ReadFile(path) : "";
    }

    // Runs the dialog through a script: each step runs once the dialog (or a message)
    // waits for input, after the events put before it were handled; each answer is given
    // to the message window that is up then. Esc closes the dialog at the end. Returns the
    // text of each message answered ("-" where none was up).
    std::vector<std::string> Run(const std::vector<Act> &script) {
        std::vector<std::string> shown;
        for (const Act &act : script) {
            if (act.step) {
                kit.display.Step(act.step);
                // Steps in a row run together: a key that does nothing lets the events
                // the step put be handled first.
                kit.display.Key(kit::KeyF(12));
                continue;
            }
            kit.display.Step([&] {
                auto *message = dynamic_cast<MessageWindow *>(kit.windows.Current());
                shown.push_back(message ? message->Message() : "-");
            });
            kit.display.Key(act.answer.key, act.answer.modifiers);
        }
        kit.display.Step([&] {
            if (kit.windows.Current() != dialog.get())
                shown.push_back("<still a message up>");
            listShown = ListTexts();
        });
        kit.display.Key(kit::KEY_ESC);
        EXPECT_EQ(dialog->Exec(), kit::EXEC_CLOSED);
        return shown;
    }
    // Sets the name and the value of a new key, in the current entry mode, and creates it.
    void Create(const std::string &name, const std::string &value) {
        NameField().SetText(name);
        dialog->ValueField()->SetText(value);
        kit::PutEvent(KEYSERVICE_CREATE);
    }
    void Mode(int mode) { kit::PutEvent(KEYSERVICE_MODE_PHRASE + mode); }
    // Chooses the list entries at these indexes, as Space does.
    void Choose(std::initializer_list<int> indexes) {
        for (int i : indexes)
            List().SelectEntry(i, true);
    }
    // From here on every rename fails, so no key file can be written; Heal ends that.
    void BreakSaving() {
        faults.FailNth(dos::FileOp::Rename, 1, EIO, true);
        dos::SetFs(&faults);
    }
    void Heal() { dos::SetFs(nullptr); }
    void TearDown() override { Heal(); }
    // A configuration as a fresh start has it: the key file read, the password checked.
    void Restart() {
        config = std::make_unique<Configuration>(dir.Path());
        ASSERT_EQ(config->ReadKeyHeader(), 0);
        ASSERT_EQ(config->CheckPassword("GEHEIM"), 1);
        ASSERT_EQ(config->LoadKeys(), 0);
    }

    KitRig kit;
    kit::Storage storage{BuiltWindowFile()};
    kit::HelpSystem help{storage, kit.windows, 13};
    TempDir dir;
    std::unique_ptr<Configuration> config;
    std::unique_ptr<KeyServiceDialog> dialog;
    std::vector<std::string> listShown; // the list as Run last saw it, before closing
    dos::FaultFileSystem faults;
};

TEST_F(KeyServiceTest, OpensWithTheKeysInTableOrderInPhraseMode) {
    MakeKeys({"Zeta", "Alpha", "Mitte"});
    KeyServiceDialog &d = Open();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Zeta", "Alpha", "Mitte"}));
    EXPECT_EQ(d.entryMode, 0);
    EXPECT_EQ(d.shownKind, 0);
    EXPECT_EQ(d.storeChoice, 0);
    EXPECT_FALSE(DeleteButton().IsEnabled());
    EXPECT_FALSE(d.Find(KEYSERVICE_GENERATE_BUTTON)->IsEnabled());
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(d.Find(KEYSERVICE_MODE_BUTTON_FIRST + mode)->IsSelected(), mode == 0) << mode;
    EXPECT_FALSE(d.ValueField()->hexOnly);
    EXPECT_EQ(d.ValueDisplay()->Text(), std::string(16, ' '));
    EXPECT_NE(d.ValueDisplay()->flags & kit::OF_NON_SELECTABLE, 0u);
    EXPECT_EQ(static_cast<kit::TextField &>(NameField()).maxLength, 16);
}

TEST_F(KeyServiceTest, OpensOnAnEmptyTable) {
    Open();
    EXPECT_EQ(List().EntryCount(), 0);
    Run({Do([&] { Create("Erster", "Satz"); })});
    EXPECT_EQ(NamesOnDisk(dir.Path()), "Erster,");
}

// Every refusal of the failure table: one message, nothing changed anywhere.
TEST_F(KeyServiceTest, ARefusedKeyShowsItsOneMessageAndChangesNothing) {
    MakeKeys({"A", "B"});
    struct Case {
        int mode;
        const char *name;
        const char *value;
        const char *message;
    } cases[] = {
        {KEY_ENTRY_PHRASE, "", "Satz", "Schlüsselname ungültig."},
        {KEY_ENTRY_PHRASE, "   ", "Satz", "Schlüsselname ungültig."},
        {KEY_ENTRY_PHRASE, "A", "", "Schlüssel bereits vorhanden."}, // name before value
        {KEY_ENTRY_PHRASE, "  B", "Satz", "Schlüssel bereits vorhanden."},
        {KEY_ENTRY_PHRASE, "C", "", "Falscher Schlüsselwert"},
        {KEY_ENTRY_PHRASE, "C", "    ", "Falscher Schlüsselwert"},
        {KEY_ENTRY_HEX, "C", "", "Falscher Schlüsselwert"},
        {KEY_ENTRY_HEX, "C", "00000000000000", "Falscher Schlüsselwert"},
        {KEY_ENTRY_HEX, "C", "1", "Falscher Schlüsselwert"},
        {KEY_ENTRY_GENERATED, "C", "", "Falscher Schlüsselwert"}, // before generating
    };
    const std::string before = ReadFile(dir / "RODURADA.KEY");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.value);
        KeyServiceDialog &d = Open();
        auto shown =
            Run({Do([&] { Mode(c.mode); }), Do([&] { Create(c.name, c.value); }), Say(OK)});
        EXPECT_EQ(shown, (std::vector<std::string>{c.message}));
        EXPECT_EQ(d.entryMode, c.mode);
        EXPECT_EQ(NamesOf(*config), "A,B,");
    }
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), before);
    EXPECT_EQ(Log(), "");
}

TEST_F(KeyServiceTest, NamesLoseLeadingSpacesOnlyAndKeepTheirCase) {
    MakeKeys({"A"});
    Open();
    auto shown = Run({Do([&] { Create("  A", "Satz"); }), Say(OK),
                      Do([&] { Create("A ", "Satz"); }), Do([&] { Create("a", "Satz"); }),
                      Do([&] { Create("   Neu", "  Satz mit Leer"); }), Do([&] {
                          EXPECT_EQ(NameField().Text(), "Neu");
                          EXPECT_EQ(dialog->ValueField()->Text(), "Satz mit Leer");
                      })});
    EXPECT_EQ(shown, (std::vector<std::string>{"Schlüssel bereits vorhanden."}));
    EXPECT_EQ(NamesOf(*config), "A,A ,a,Neu,");
    EXPECT_EQ(NamesOnDisk(dir.Path()), "A,A ,a,Neu,");
}

TEST_F(KeyServiceTest, TheSeventeenthKeyIsRefusedAfterNameAndValue) {
    for (char letter = 'a'; letter < 'a' + KEY_TABLE_SIZE; ++letter) {
        const char name[] = {'K', letter, '\0'};
        MakeKeys({name});
    }
    Open();
    auto shown = Run({Do([&] { Create("", HEX_VALUE); }), Say(OK),
                      Do([&] { Create("Kc", HEX_VALUE); }), Say(OK), Do([&] { Create("Neu", ""); }),
                      Say(OK), Do([&] { Create("Neu", "Satz"); }), Say(OK)});
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Schlüsselname ungültig.", "Schlüssel bereits vorhanden.",
                         "Falscher Schlüsselwert", "Maximal 16 Schlüssel zulässig."}));
    EXPECT_EQ(config->KeyCount(), 16);
    EXPECT_EQ(List().EntryCount(), 16);
}

// The three entry modes: each key shows as it was made, a phrase as itself, the others
// as seven pairs of digits.
TEST_F(KeyServiceTest, EachEntryModeMakesAKeyThatShowsItsValue) {
    KeyServiceDialog &d = Open();
    std::string generated;
    std::vector<std::string> displays;
    auto show = [&](const char *name) {
        return Do([name] {
            kit::PutEvent(KEYSERVICE_SHOW_KEY, name);
            kit::PutEvent(KEYSERVICE_NO_ACTION);
        });
    };
    auto note = Do(
        [&] { displays.push_back(std::to_string(d.shownKind) + ":" + d.ValueDisplay()->Text()); });
    Run({Do([&] { Create("Satz", " Grüße"); }), Do([&] { Mode(KEY_ENTRY_HEX); }), Do([&] {
             EXPECT_TRUE(d.ValueField()->hexOnly);
             EXPECT_EQ(d.ValueField()->Text(), "") << "a new field for the mode";
             EXPECT_FALSE(d.Find(KEYSERVICE_GENERATE_BUTTON)->IsEnabled());
             Create("Hex", "0123456789abcd");
             Mode(KEY_ENTRY_GENERATED);
             kit::PutEvent(KEYSERVICE_GENERATE);
         }),
         Do([&] {
             EXPECT_TRUE(d.Find(KEYSERVICE_GENERATE_BUTTON)->IsEnabled());
             generated = d.ValueField()->Text();
             Create("Gen", generated);
         }),
         show("Satz"), note, show("Hex"), note, Do([&] {
             EXPECT_NE(kit.display.Text().find("01 23 45 67 89 AB CD"), std::string::npos)
                 << kit.display.Text();
         }),
         show("Gen"), note, show("Satz"), note, show("Fehlt"),
         note}); // no such key: nothing changes
    ASSERT_EQ(generated.size(), 14u);
    EXPECT_EQ(generated.find_first_not_of("0123456789ABCDEF"), std::string::npos) << generated;
    EXPECT_EQ(displays, (std::vector<std::string>{"0:Grüße", "1:0123456789ABCD", "1:" + generated,
                                                  "0:Grüße", "0:Grüße"}));
    EXPECT_EQ(NamesOnDisk(dir.Path()), "Satz,Hex,Gen,");
    std::uint8_t kind;
    const char *name, *phrase;
    const std::uint8_t *value;
    ASSERT_EQ(config->GetKey(0, kind, name, phrase, value), 0);
    EXPECT_EQ(kind, KEY_KIND_PHRASE);
    EXPECT_EQ(KeyTextOf(phrase), "Gr\xFC\xDF"
                                 "e");
    ASSERT_EQ(config->GetKey(1, kind, name, phrase, value), 1);
    EXPECT_EQ(kind, KEY_KIND_VALUE);
    EXPECT_EQ(KeyTextOf(phrase), "") << "a value key keeps no phrase";
}

// Deleting the first of three keeps the others in their order in the list, the table
// and the file; deleting the last leaves an empty list.
TEST_F(KeyServiceTest, DeletingKeepsTheOrderOfTheOtherKeys) {
    MakeKeys({"Eins", "Zwei", "Drei"});
    KeyServiceDialog &d = Open();
    auto shown = Run({Do([&] {
                          Choose({0});
                          kit::PutEvent(KEYSERVICE_SHOW_KEY, "Eins");
                          kit::PutEvent(KEYSERVICE_DELETE);
                      }),
                      Say(JA), Do([&] {
                          EXPECT_EQ(d.shownKind, 0);
                          EXPECT_EQ(d.ValueDisplay()->Text(), std::string(16, ' '));
                          EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Zwei", "Drei"}));
                          Choose({0, 1});
                          kit::PutEvent(KEYSERVICE_DELETE);
                      }),
                      Say(JA), Say(JA)});
    EXPECT_EQ(shown, (std::vector<std::string>(3, KEY_DELETE_WARNING_TEXT)));
    EXPECT_EQ(List().EntryCount(), 0);
    EXPECT_EQ(NamesOnDisk(dir.Path()), "");
}

TEST_F(KeyServiceTest, TheFirstKeyOfThreeGoesAndTheRestKeepTheirOrder) {
    MakeKeys({"Eins", "Zwei", "Drei"});
    Open();
    Run({Do([&] {
             Choose({0});
             kit::PutEvent(KEYSERVICE_DELETE);
         }),
         Say(JA)});
    EXPECT_EQ(listShown, (std::vector<std::string>{"Zwei", "Drei"}));
    EXPECT_EQ(NamesOf(*config), "Zwei,Drei,");
    EXPECT_EQ(NamesOnDisk(dir.Path()), "Zwei,Drei,");
}

// Nein stops the whole operation: neither this key nor any later chosen one goes.
TEST_F(KeyServiceTest, NeinDeletesNothingMore) {
    MakeKeys({"Eins", "Zwei", "Drei"});
    Open();
    auto shown =
        Run({Do([&] {
                 Choose({0, 2});
                 kit::PutEvent(KEYSERVICE_DELETE);
             }),
             Say(NEIN), Do([&] { kit::PutEvent(KEYSERVICE_DELETE); }), Say(JA), Say(NEIN)});
    EXPECT_EQ(shown, (std::vector<std::string>(3, KEY_DELETE_WARNING_TEXT)));
    EXPECT_EQ(listShown, (std::vector<std::string>{"Zwei", "Drei"}));
    EXPECT_EQ(NamesOnDisk(dir.Path()), "Zwei,Drei,");
    EXPECT_EQ(Log(), "Schl\x81ssel \"Eins\" gel\x94scht\r\n");
}

// A new key whose save was given up leaves the table again: no file can be encrypted
// with a key that the key file does not hold. Wiederholen saves once the file can be
// written.
TEST_F(KeyServiceTest, ANewKeyWhoseSaveIsGivenUpIsNotKept) {
    MakeKeys({"Alt"});
    const std::string before = ReadFile(dir / "RODURADA.KEY");
    Open();
    auto shown = Run({Do([&] {
                          BreakSaving();
                          Create("Neu", "Satz");
                      }),
                      Say(WIEDERHOLEN), Say(ABBRUCH), Say(OK), Do([&] {
                          EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Alt"}));
                          EXPECT_EQ(NamesOf(*config), "Alt,");
                          Create("Neu", "Satz");
                      }),
                      Do([&] { Heal(); }), Say(WIEDERHOLEN)});
    EXPECT_EQ(shown, (std::vector<std::string>{KEY_SAVE_FAILED_TEXT, KEY_SAVE_FAILED_TEXT,
                                               NEW_KEY_NOT_SAVED_TEXT, KEY_SAVE_FAILED_TEXT}));
    EXPECT_NE(ReadFile(dir / "RODURADA.KEY"), before);
    EXPECT_EQ(listShown, (std::vector<std::string>{"Alt", "Neu"}));
    EXPECT_EQ(NamesOnDisk(dir.Path()), "Alt,Neu,");
    EXPECT_EQ(Log(), "Schl\x81ssel \"Neu\" erzeugt\r\n") << "one line, for the saved key";
}

// A deleted key whose save was given up stays out of the table and the list, and comes
// back at the next start: the file still holds it. Its log line is written all the same.
TEST_F(KeyServiceTest, ADeletedKeyWhoseSaveIsGivenUpComesBackAtTheNextStart) {
    MakeKeys({"Eins", "Zwei"});
    Open();
    auto shown = Run({Do([&] {
                          BreakSaving();
                          Choose({1});
                          kit::PutEvent(KEYSERVICE_DELETE);
                      }),
                      Say(JA), Say(ABBRUCH), Say(OK), Do([&] { Heal(); })});
    EXPECT_EQ(shown, (std::vector<std::string>{KEY_DELETE_WARNING_TEXT, KEY_SAVE_FAILED_TEXT,
                                               DELETED_KEY_NOT_SAVED_TEXT}));
    EXPECT_EQ(listShown, (std::vector<std::string>{"Eins"}));
    EXPECT_EQ(NamesOf(*config), "Eins,");
    EXPECT_EQ(NamesOnDisk(dir.Path()), "Eins,Zwei,");
    EXPECT_EQ(Log(), "Schl\x81ssel \"Zwei\" gel\x94scht\r\n");
}

// The log lines in the DOS code page: ü of "Schlüssel" 81, ö of "gelöscht" 94, the
// German letters of the name converted too.
TEST_F(KeyServiceTest, LogsBothLinesInTheDosCodePage) {
    Open();
    Run({Do([&] { Create("Größe", "Satz"); }), Do([&] {
             Choose({0});
             kit::PutEvent(KEYSERVICE_DELETE);
         }),
         Say(JA)});
    EXPECT_EQ(Log(), "Schl\x81ssel \"Gr\x94\xE1"
                     "e\" erzeugt\r\n"
                     "Schl\x81ssel \"Gr\x94\xE1"
                     "e\" gel\x94scht\r\n");
}

TEST_F(KeyServiceTest, ALogLineNotWrittenIsToldAndTheKeyStands) {
    std::filesystem::create_directory(dir / "RODURADA.LOG"); // no file can be written there
    Open();
    auto shown = Run({Do([&] { Create("Neu", "Satz"); }), Say(OK), Do([&] {
                          Choose({0});
                          kit::PutEvent(KEYSERVICE_DELETE);
                      }),
                      Say(JA), Say(OK)});
    EXPECT_EQ(shown, (std::vector<std::string>{KEY_LOG_FAILED_TEXT, KEY_DELETE_WARNING_TEXT,
                                               KEY_LOG_FAILED_TEXT}));
    EXPECT_EQ(NamesOnDisk(dir.Path()), "");
    EXPECT_EQ(List().EntryCount(), 0);
}

// A key file marked damaged is never rewritten: create and delete say so once and
// change nothing, with no retry that could not succeed.
TEST_F(KeyServiceTest, ADamagedKeyFileIsToldOnceAndLeftAlone) {
    MakeKeys({"Gut"});
    char name[16], phrase[16] = {};
    const std::uint8_t value[8] = {1, 2, 4, 7, 8, 11, 13, 14};
    SetKeyText(name, "Kaputt");
    config->AddKey(7, name, phrase, value); // no key of any kind
    ASSERT_EQ(config->SaveKeys(), 0);
    Restart();
    ASSERT_TRUE(config->KeyFileDamaged());
    const std::string before = ReadFile(dir / "RODURADA.KEY");
    const std::string names = NamesOf(*config);
    Open();
    auto shown = Run({Do([&] { Create("Neu", "Satz"); }), Say(OK), Do([&] {
                          Choose({0});
                          kit::PutEvent(KEYSERVICE_DELETE);
                      }),
                      Say(OK)});
    EXPECT_EQ(shown, (std::vector<std::string>(2, KEY_FILE_KEPT_TEXT)));
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), before);
    EXPECT_EQ(NamesOf(*config), names);
    EXPECT_EQ(Log(), "");
}

// Another program changed the key file since it was read: nothing is written, and the
// dialog says what the operation reports.
TEST_F(KeyServiceTest, AKeyFileChangedByAnotherProgramIsNotWritten) {
    MakeKeys({"Eins"});
    Restart();
    {
        Configuration other(dir.Path());
        ASSERT_EQ(other.ReadKeyHeader(), 0);
        ASSERT_EQ(other.CheckPassword("GEHEIM"), 1);
        ASSERT_EQ(other.LoadKeys(), 0);
        ASSERT_EQ(CreateKey(other, "Fremd", KEY_ENTRY_HEX, HEX_VALUE, {}).change, KeyChange::Done);
    }
    const std::string theirs = ReadFile(dir / "RODURADA.KEY");
    Open();
    auto shown = Run({Do([&] { Create("Neu", "Satz"); }), Say(OK), Do([&] {
                          Choose({0});
                          kit::PutEvent(KEYSERVICE_DELETE);
                      }),
                      Say(JA), Say(OK)});
    EXPECT_EQ(shown, (std::vector<std::string>{KEY_FILE_CHANGED_TEXT, KEY_DELETE_WARNING_TEXT,
                                               KEY_FILE_CHANGED_TEXT}));
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), theirs);
    EXPECT_EQ(listShown, (std::vector<std::string>{"Eins"}));
}

TEST_F(KeyServiceTest, HelpShowsTopicNineteenAndCloseEndsTheDialog) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "F1" : "Hilfe");
        Open();
        std::string title;
        bool overDialog = false;
        if (byKey) {
            kit.display.Key(kit::KeyF(1));
        } else {
            kit.display.Step([&] { kit::PutEvent(KEYSERVICE_HELP); });
            kit.display.Key(kit::KeyF(12));
        }
        kit.display.Step([&] {
            overDialog = kit.windows.Current() != dialog.get();
            title = kit.windows.Current()->Title();
        });
        kit.display.Key(kit::KEY_ESC); // closes the help window
        kit.display.Step([&] { kit::PutEvent(KEYSERVICE_CLOSE); });
        kit.display.Key(kit::KeyF(12));
        EXPECT_EQ(dialog->Exec(), kit::EXEC_CLOSED);
        EXPECT_TRUE(overDialog);
        EXPECT_EQ(title, "Schlüsseldienst");
        EXPECT_FALSE(kit.windows.Holds(dialog.get()));
    }
}

TEST_F(KeyServiceTest, TheKeyStoreChoiceIsRecordedAndNothingMore) {
    MakeKeys({"Eins"});
    KeyServiceDialog &d = Open();
    const std::string before = ReadFile(dir / "RODURADA.KEY");
    std::vector<int> choices;
    Run({Do([&] { kit::PutEvent(KEYSERVICE_STORE_CARD); }),
         Do([&] { choices.push_back(d.storeChoice); }),
         Do([&] { kit::PutEvent(KEYSERVICE_STORE_FILE); }),
         Do([&] { choices.push_back(d.storeChoice); })});
    EXPECT_EQ(choices, (std::vector<int>{1, 0}));
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), before);
    EXPECT_EQ(listShown, (std::vector<std::string>{"Eins"}));
}

// When the dialog goes, every field that held a name, a phrase or a value holds blanks,
// in the very storage it had.
TEST_F(KeyServiceTest, NoKeyTextIsLeftInTheFieldsAfterClosing) {
    MakeKeys({"Satzschluessel"}, KEY_ENTRY_PHRASE, "Geheimer Satz");
    MakeKeys({"Hexschluessel"}, KEY_ENTRY_HEX, "A1B2C3D4E5F607");
    KeyServiceDialog &d = Open();
    std::vector<std::pair<const std::string *, std::size_t>> storage;
    auto keep = [&](const kit::Object &o) { storage.push_back({&o.Text(), o.Text().capacity()}); };
    kit::TextField *phraseDisplay = nullptr;
    Run({Do([&] { kit::PutEvent(KEYSERVICE_SHOW_KEY, "Satzschluessel"); }), Do([&] {
             phraseDisplay = d.ValueDisplay();
             EXPECT_EQ(phraseDisplay->Text(), "Geheimer Satz");
             kit::PutEvent(KEYSERVICE_SHOW_KEY, "Hexschluessel");
         }),
         Do([&] {
             EXPECT_EQ(d.ValueDisplay()->Text(), "A1B2C3D4E5F607");
             NameField().SetText("Neuer Name");
             d.ValueField()->SetText("Neuer Satz");
             keep(*d.ValueDisplay());
             keep(NameField());
             keep(*d.ValueField());
         })});
    std::vector<std::string> after;
    for (const auto &[text, room] : storage)
        after.emplace_back(text->data(), std::max(room, text->capacity()));
    for (const std::string &bytes : after)
        for (const char *secret : {"A1B2C3D4E5F607", "Neuer Name", "Neuer Satz"})
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    EXPECT_EQ(d.ValueDisplay()->Text().find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(d.ValueField()->Text(), std::string(16, ' '));
    EXPECT_EQ(NameField().Text(), std::string(16, ' '));
    EXPECT_EQ(ListTexts(), (std::vector<std::string>(2, std::string(16, ' '))));
}

// Keys only: Tab goes through the controls in screen order, the prompts' hot letters
// reach their fields, and in the list the arrows move, Space chooses, Enter shows.
TEST_F(KeyServiceTest, TabGoesThroughTheControlsInScreenOrder) {
    MakeKeys({"Eins"});
    KeyServiceDialog &d = Open();
    std::vector<kit::Object *> seen;
    kit.display.Step([&] { seen.push_back(d.Current()); });
    for (int i = 0; i < 8; ++i) {
        kit.display.Key(kit::KEY_TAB);
        kit.display.Step([&] { seen.push_back(d.Current()); });
    }
    kit.display.Key(U'w', kit::MOD_ALT);
    kit.display.Step([&] { seen.push_back(d.Current()); });
    kit.display.Key(kit::KEY_BACKTAB);
    kit.display.Step([&] { seen.push_back(d.Current()); });
    kit.display.Key(kit::KEY_ESC);
    d.Exec();
    auto text = [](const kit::Object *o) {
        if (!o)
            return std::string("-");
        if (o->number == KEYSERVICE_VALUE_FIELD || o->number == KEYSERVICE_NAME_FIELD)
            return std::string(o->number == KEYSERVICE_NAME_FIELD ? "name" : "value");
        return o->Text();
    };
    std::vector<std::string> order;
    for (const kit::Object *o : seen)
        order.push_back(o == &List() ? "list" : text(o));
    EXPECT_EQ(order, (std::vector<std::string>{"list", "Schlüssel~datei", "name", "value",
                                               "~Passphrase", "~Anlegen", "~Schließen", "~Hilfe",
                                               "list", "value", "name"}));
}

TEST_F(KeyServiceTest, InTheListArrowsMoveSpaceChoosesAndEnterShows) {
    MakeKeys({"Eins", "Zwei"}, KEY_ENTRY_PHRASE, "Satz");
    KeyServiceDialog &d = Open();
    std::vector<std::string> states;
    auto note = [&] {
        states.push_back(std::string(DeleteButton().IsEnabled() ? "L" : "-") + ":" +
                         std::to_string(List().CurrentIndex()) + ":" +
                         std::to_string(List().SelectedIndexes().size()) + ":" +
                         d.ValueDisplay()->Text());
    };
    kit.display.Key(kit::KEY_DOWN);
    kit.display.Step(note);
    kit.display.Key(kit::KEY_ENTER); // shows Zwei, chooses nothing
    kit.display.Step(note);
    kit.display.Key(kit::KEY_UP);
    kit.display.Key(U' '); // chooses Eins for deletion
    kit.display.Step(note);
    kit.display.Key(kit::KEY_TAB); // to Löschen, now enabled
    kit.display.Step(note);
    kit.display.Key(kit::KEY_ENTER);
    kit.display.Step([&] {
        auto *message = dynamic_cast<MessageWindow *>(kit.windows.Current());
        states.push_back(message ? message->Message() : "-");
    });
    kit.display.Key(U'n', kit::MOD_ALT);
    kit.display.Key(U'n', kit::MOD_ALT); // the name field carries KeyAliasCallback
    kit.display.Step(note);
    kit.display.Key(kit::KEY_ESC);
    d.Exec();
    EXPECT_EQ(states,
              (std::vector<std::string>{"-:1:0:" + std::string(16, ' '), "L:1:0:Satz", "L:0:1:Satz",
                                        "L:0:1:Satz", KEY_DELETE_WARNING_TEXT, "-:0:0:Satz"}));
    EXPECT_EQ(NamesOnDisk(dir.Path()), "Eins,Zwei,");
}

} // namespace
