/*
 * Turns the events of the key service window into showing, creating and deleting keys, and keeps
 * the controls in step with the table in config. A list index is used as a table index, so an
 * entry is added or removed only when the table changed the same way. Choosing an entry posts its
 * name as an event, and the value is fetched when that event returns through HandleEvent. The
 * value field and the value display are replaced by new objects when their form changes, so their
 * pointers are renewed with each replacement. Controls hold UTF-8, the table Windows-1252.
 */
#include "app/keys/key_service_dialog.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_change.h"
#include "app/keys/key_record.h"
#include "app/keys/key_value.h"
#include "app/keys/key_value_field.h"
#include "app/keys/new_key.h"
#include "app/ui/message_window.h"
#include "platform/kit/controls.h"
#include "platform/kit/environment.h"
#include "platform/kit/help_system.h"
#include "platform/kit/window_manager.h"
#include "platform/text/codepage.h"
#include "shared/wipe.h"

namespace {

constexpr int HELP_TOPIC = 19;
// What a blanked field holds: 16 blanks, 20 in the fields that can hold more.
constexpr std::size_t BLANK_TEXT = 16;
constexpr std::size_t BLANK_WIDE_TEXT = 20;
// The hexadecimal form of the value display: seven pairs of digits.
constexpr const char *HEX_EDIT_MASK = "CCLCCLCCLCCLCCLCCLCC";
// Both masks have 20 positions, 14 digits and 6 separators; BLANK_WIDE_TEXT is as long.
constexpr const char *HEX_LITERAL_MASK = "00 00 00 00 00 00 00";
constexpr const char *HEX_ZERO_TEXT = "00000000000000";

constexpr std::uint16_t MSGBTN_YES_NO = MSGBTN_YES | MSGBTN_NO;             // 6
constexpr std::uint16_t MSGBTN_RETRY_CANCEL = MSGBTN_RETRY | MSGBTN_CANCEL; // 40

void ShowError(const char *icon, std::string_view text) {
    // A string_view need not end in a zero byte, which "%s" relies on, hence the copy.
    const std::string shown(text);
    MessageWindow message("Fehler", icon, MSGBTN_OK, "%s", shown.c_str());
    RunMessage(message);
}

// Asked after each failed save. Only Wiederholen tries again: a question that went away
// without an answer gives up, so that no loop outlives the input.
bool AskSaveRetry() {
    MessageWindow question("Fehler", "EXCLAMATION", MSGBTN_RETRY_CANCEL, "%s",
                           KEY_SAVE_FAILED_TEXT);
    return RunMessage(question) == MSGANS_RETRY;
}

// The message of a key change that did not come about, as the outcome reports it.
void ShowOutcome(const KeyChangeOutcome &outcome, bool deleting) {
    // A save that was given up is told as a note, since AskSaveRetry has already reported the
    // error itself.
    if (outcome.change == KeyChange::NotSaved) {
        MessageWindow note("Hinweis", "ASTERISK", MSGBTN_OK, "%s",
                           deleting ? DELETED_KEY_NOT_SAVED_TEXT : NEW_KEY_NOT_SAVED_TEXT);
        RunMessage(note);
    } else if (outcome.change != KeyChange::Done) {
        ShowError("EXCLAMATION", KeyChangeMessage(outcome, deleting));
    }
    // Tested apart from the change, because the log can fail after a success too. A deletion
    // neither saved nor logged shows two windows in turn.
    if (outcome.logFailed)
        ShowError(nullptr, KEY_LOG_FAILED_TEXT);
}

// The Windows-1252 bytes of a field's text; the fields take nothing else.
void ToKeyText(const std::string &utf8, SecretString &out) {
    // Text that does not convert is wiped, so that a partly converted name or phrase is not used.
    out.Assign("");
    if (!Utf8ToWin1252(utf8, out.str()))
        out.Wipe();
}

// Null is accepted, as a control may not have been found in the dialog.
void Blank(kit::Object *field, std::size_t width) {
    if (field)
        field->SetText(std::string(width, ' '));
}

} // namespace

KeyServiceDialog::KeyServiceDialog(Configuration &config_)
    : kit::Window(KEYSERVICE_DIALOG_NAME), config(config_) {
    windowFlags |= kit::WF_MODAL;
    if (kit::Env().windowManager)
        kit::Env().windowManager->Centre(*this);
    // The cast gives null for a missing control or one of another type; later uses of the list
    // test for that.
    keyList = dynamic_cast<kit::VerticalList *>(Find(KEYSERVICE_KEY_LIST));
    deleteButton = Find(KEYSERVICE_DELETE_BUTTON);
    generateButton = Find(KEYSERVICE_GENERATE_BUTTON);
    nameField = Find(KEYSERVICE_NAME_FIELD);
    BindUserFunction("KeyAliasCallback", [this](kit::Object *, kit::Event &, int code) {
        return KeyAliasCallback(code);
    });

    entryMode = KEY_ENTRY_PHRASE;
    shownKind = 0;
    storeChoice = 0;
    // On this first call both rebuilds find the control by its number, because valueField and
    // valueDisplay are still null. generateButton must be looked up before, as RebuildValueField
    // also enables or disables it.
    RebuildValueField();
    RebuildValueDisplay();
    if (deleteButton) {
        deleteButton->Enable(false);
        deleteButton->Redraw();
    }
    for (int mode = 0; mode < 3; ++mode)
        if (kit::Object *button = Find(KEYSERVICE_MODE_BUTTON_FIRST + mode)) {
            button->SetSelected(mode == entryMode);
            button->Redraw();
        }
    if (keyList) {
        std::vector<std::string> names;
        // Names go in by table order; DeleteChosenKeys passes the list index straight to
        // DeleteKey.
        for (int i = 0; i < config.KeyCount(); ++i)
            names.push_back(Win1252ToUtf8(KeyTextOf(config.KeyName(i))));
        keyList->SetEntries(std::move(names));
        keyList->onNotice = [this](kit::VerticalList &, kit::ListNotice notice, int index) {
            if (notice == kit::ListNotice::Selected || notice == kit::ListNotice::Activated)
                KeyItemCallback(index);
        };
    }
}

KeyServiceDialog::~KeyServiceDialog() {
    BlankFields();
}

// Blanks before the base class acts. The destructor blanks again, which covers a dialog destroyed
// without being taken off.
void KeyServiceDialog::TakenOff() {
    BlankFields();
    kit::Window::TakenOff();
}

void KeyServiceDialog::BlankFields() {
    // The widths follow the current forms: 16 for a phrase, 20 for the hexadecimal ones. shownKind
    // and entryMode must therefore still describe the fields on screen.
    Blank(valueDisplay, shownKind == 0 ? BLANK_TEXT : BLANK_WIDE_TEXT);
    Blank(valueField, entryMode == KEY_ENTRY_PHRASE ? BLANK_TEXT : BLANK_WIDE_TEXT);
    Blank(nameField, BLANK_TEXT);
    if (keyList)
        keyList->BlankEntries(BLANK_TEXT);
}

int KeyServiceDialog::HandleEvent(kit::Event &event) {
    switch (event.code) {
    case KEYSERVICE_CREATE:
        CreateNewKey();
        return event.code;
    case KEYSERVICE_DELETE:
        DeleteChosenKeys();
        return event.code;
    case kit::KIT_HELP:
    case KEYSERVICE_HELP:
        if (kit::Env().helpSystem)
            kit::Env().helpSystem->DisplayHelp(HELP_TOPIC);
        return event.code;
    case KEYSERVICE_CLOSE:
        kit::PutEvent(kit::KIT_CLOSE);
        return event.code;
    case KEYSERVICE_GENERATE:
        if (valueField) {
            SecretString digits(GenerateKeyDigits(config));
            valueField->SetText(digits.view());
            valueField->Redraw();
        }
        return event.code;
    case KEYSERVICE_NO_ACTION:
        return event.code;
    case KEYSERVICE_MODE_PHRASE:
    case KEYSERVICE_MODE_HEX:
    case KEYSERVICE_MODE_GENERATED:
        // Relies on the three mode codes being consecutive and in the order of the entry modes:
        // the third gives 2, generated.
        entryMode = static_cast<std::int16_t>(event.code - KEYSERVICE_MODE_PHRASE);
        RebuildValueField();
        return event.code;
    case KEYSERVICE_STORE_FILE:
    case KEYSERVICE_STORE_CARD:
        storeChoice = static_cast<std::int16_t>(event.code - KEYSERVICE_STORE_FILE);
        return event.code;
    case KEYSERVICE_SHOW_KEY:
        ShowKey(event.text);
        // The event carries a key name, so its text is wiped once ShowKey is through with it.
        WipeString(event.text);
        return event.code;
    default:
        return kit::Window::HandleEvent(event);
    }
}

// The new field starts empty, so picking a mode drops what was typed, even when it is the mode
// already in force.
void KeyServiceDialog::RebuildValueField() {
    kit::Object *old =
        valueField ? static_cast<kit::Object *>(valueField) : Find(KEYSERVICE_VALUE_FIELD);
    if (!old || !old->Parent())
        return;
    std::unique_ptr<KeyValueField> field = KeyValueField::ForEntryMode(entryMode, old->place);
    field->number = KEYSERVICE_VALUE_FIELD;
    // The user function and its name move to the new field, so that a callback bound to the old
    // one keeps working.
    field->userFunction = old->userFunction;
    field->userFunctionName = old->userFunctionName;
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    KeyValueField *fresh = field.get();
    old->Parent()->Replace(old, std::move(field));
    valueField = fresh;
    if (generateButton) {
        generateButton->Enable(entryMode == KEY_ENTRY_GENERATED);
        generateButton->Redraw();
    }
    valueField->Redraw();
}

void KeyServiceDialog::RebuildValueDisplay() {
    kit::Object *old =
        valueDisplay ? static_cast<kit::Object *>(valueDisplay) : Find(KEYSERVICE_VALUE_DISPLAY);
    if (!old || !old->Parent())
        return;
    std::unique_ptr<kit::TextField> display;
    // Form 0 has room for a phrase of 16 characters; form 1 groups the 14 digits in pairs and
    // starts with zeros.
    if (shownKind == 0) {
        display = std::make_unique<kit::TextField>(static_cast<int>(BLANK_TEXT));
        display->SetText(std::string(BLANK_TEXT, ' '));
    } else {
        display = std::make_unique<kit::FormattedText>(HEX_EDIT_MASK, HEX_LITERAL_MASK);
        display->SetText(HEX_ZERO_TEXT);
    }
    display->place = old->place;
    display->number = KEYSERVICE_VALUE_DISPLAY;
    display->flags |= kit::OF_VIEW_ONLY | kit::OF_NON_SELECTABLE;
    kit::TextField *fresh = display.get();
    old->Parent()->Replace(old, std::move(display));
    valueDisplay = fresh;
    valueDisplay->Redraw();
}

void KeyServiceDialog::KeyItemCallback(int index) {
    if (deleteButton) {
        deleteButton->Enable(true);
        deleteButton->Redraw();
    }
    // The index is checked because a notice may come without a valid entry. The name is posted,
    // not the index, and ShowKey searches the table for it.
    if (keyList && index >= 0 && index < keyList->EntryCount())
        kit::PutEvent(KEYSERVICE_SHOW_KEY, keyList->EntryText(index).c_str());
}

int KeyServiceDialog::KeyAliasCallback(int callCode) {
    // Other call codes leave the selection alone. Button and selection are reset together, so
    // deletion is not offered with nothing chosen.
    if (callCode != kit::KIT_CURRENT)
        return 0;
    if (deleteButton) {
        deleteButton->Enable(false);
        deleteButton->Redraw();
    }
    if (keyList) {
        keyList->ClearSelection();
        keyList->Redraw();
    }
    return 0;
}

void KeyServiceDialog::ShowKey(const std::string &name) {
    SecretString wanted;
    ToKeyText(name, wanted);
    // An empty name skips the search and counts as not found; the display then keeps what it
    // shows.
    const int i = wanted.empty() ? -1 : config.FindKey(wanted.view());
    std::uint8_t kind = 0;
    const char *keyName = nullptr, *phrase = nullptr;
    const std::uint8_t *value = nullptr;
    if (i < 0 || config.GetKey(i, kind, keyName, phrase, value) < 0 || !valueDisplay)
        return;
    if (kind == KEY_KIND_PHRASE) {
        // shownKind is set first because RebuildValueDisplay chooses the form by it. The text
        // follows, as a rebuild puts in blanks or zeros.
        shownKind = 0;
        RebuildValueDisplay();
        SecretString shown(Win1252ToUtf8(KeyTextOf(phrase)));
        valueDisplay->SetText(shown.view());
    } else {
        shownKind = 1;
        RebuildValueDisplay();
        SecretBytes<7> bits;
        // Drops the parity bits: 8 key bytes become 7, which give the 14 digits of the mask.
        CompressKeyValue(value, bits.data());
        SecretString digits(FormatHexValue(bits.data(), bits.size()));
        valueDisplay->SetText(digits.view());
    }
    valueDisplay->Redraw();
}

void KeyServiceDialog::CreateNewKey() {
    if (!nameField || !valueField)
        return;
    SecretString name, value;
    ToKeyText(nameField->Text(), name);
    ToKeyText(valueField->Text(), value);
    const KeyChangeOutcome made =
        CreateKey(config, name.view(), entryMode, value.view(), AskSaveRetry);
    // A full table is the one refusal that says nothing against the value, so it counts as taken.
    const bool valueTaken =
        made.change != KeyChange::Refused || made.refusal == NewKeyResult::TableFull;
    // Puts the phrase back in the form TakeKeyName gives it. This happens after NotSaved, Changed
    // or a full table too, but not after a refused name.
    if (made.change != KeyChange::Damaged && valueTaken && entryMode == KEY_ENTRY_PHRASE) {
        SecretString phrase(Win1252ToUtf8(TakeKeyName(value.view())));
        valueField->SetText(phrase.view());
        valueField->Redraw();
    }
    if (made.change == KeyChange::Done) {
        const std::string taken = Win1252ToUtf8(TakeKeyName(name.view()));
        if (keyList) {
            // CreateKey appends to the table, so adding at the end of the list keeps the indexes
            // equal.
            keyList->AddEntry({taken, 0, 0, false});
            keyList->Redraw();
        }
        nameField->SetText(taken);
        nameField->Redraw();
    }
    ShowOutcome(made, false);
}

void KeyServiceDialog::DeleteChosenKeys() {
    if (!keyList)
        return;
    // Checked before the loop, so the user is not asked to confirm a deletion that cannot happen.
    // With nothing selected there is no message.
    if (config.KeyFileDamaged()) {
        if (!keyList->SelectedIndexes().empty())
            ShowError("EXCLAMATION", KEY_FILE_KEPT_TEXT);
        return;
    }
    // i stays put after a removal, since the next entry moves into its place. With entries 1 and 2
    // selected, removing 1 brings the old 2 to index 1, where it is tested next.
    for (int i = 0; i < keyList->EntryCount();) {
        if (!keyList->IsEntrySelected(i)) {
            ++i;
            continue;
        }
        MessageWindow warning("Achtung !", "EXCLAMATION", MSGBTN_YES_NO, "%s",
                              KEY_DELETE_WARNING_TEXT);
        // Any answer but yes ends the whole run; keys deleted in earlier rounds stay deleted.
        if (RunMessage(warning) != MSGANS_YES)
            return;
        const KeyChangeOutcome gone = DeleteKey(config, i, AskSaveRetry);
        // NotSaved counts as removed, because the key is out of the table although the file still
        // has it.
        const bool removed = gone.change == KeyChange::Done || gone.change == KeyChange::NotSaved;
        if (removed) {
            keyList->RemoveEntry(i);
            keyList->Redraw();
        }
        ShowOutcome(gone, true);
        if (!removed)
            return;
        // The value on display may belong to the key just deleted.
        ForgetShownValue();
    }
}

void KeyServiceDialog::ForgetShownValue() {
    // Returns to the plain form, where blanks show that there is no value; the hexadecimal form
    // would show zeros.
    shownKind = 0;
    RebuildValueDisplay();
    if (valueDisplay) {
        valueDisplay->SetText(std::string(BLANK_TEXT, ' '));
        valueDisplay->Redraw();
    }
}
