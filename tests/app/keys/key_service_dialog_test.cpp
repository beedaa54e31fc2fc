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

    KitRig kit;
    kit::Storage storage{BuiltWindowFile()};
    kit::HelpSystem help{storage, kit.windows, 13};
    TempDir dir;
    std::unique_ptr<Configuration> config;
    std::unique_ptr<KeyServiceDialog> dialog;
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

} // namespace
