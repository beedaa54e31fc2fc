// The key service on "KEYSERVICE1_DIALOG": the one place where keys are made, looked at
// and deleted. The list shows the keys in table order; choosing one shows its pass phrase
// or its 14 hexadecimal digits and enables Löschen. A new key is made from a name and a
// value typed as a pass phrase, typed in hexadecimal or generated. Every change goes to
// the key file at once and to the log, through the same operation velmcrypt uses.
#ifndef VELM_APP_KEYS_KEY_SERVICE_DIALOG_H
#define VELM_APP_KEYS_KEY_SERVICE_DIALOG_H

#include <cstdint>
#include <string>

#include "app/resources/key_service_codes.h"
#include "platform/kit/window.h"

class Configuration;
class KeyValueField;
namespace kit {
class TextField;
class VerticalList;
} // namespace kit

class KeyServiceDialog : public kit::Window {
  public:
    // Loads the dialog, modal, with one list entry per key, in entry mode 0.
    explicit KeyServiceDialog(Configuration &config);
    // Blanks every field that held a name, a phrase or a value.
    ~KeyServiceDialog() override;

    int HandleEvent(kit::Event &event) override;
    // Taken off the screen: the fields are blanked at once.
    void TakenOff() override;

    std::int16_t entryMode = 0;   // 0 pass phrase, 1 hexadecimal, 2 generated
    std::int16_t shownKind = 0;   // form of the value display: 0 plain, 1 hexadecimal
    std::int16_t storeChoice = 0; // the key store picked; every key goes to the key file

    // The field of the current entry mode and the value display of the current form.
    KeyValueField *ValueField() const { return valueField; }
    kit::TextField *ValueDisplay() const { return valueDisplay; }

    // Replace the value field by the form of entryMode, the display by that of shownKind.
    void RebuildValueField();
    void RebuildValueDisplay();

  private:
    // A key chosen or activated in the list: Löschen enabled, its value shown.
    void KeyItemCallback(int index);
    // A control that carries it became current: the choice in the list is forgotten.
    int KeyAliasCallback(int callCode);
    void ShowKey(const std::string &name);
    void CreateNewKey();
    void DeleteChosenKeys();
    void ForgetShownValue();
    void BlankFields();

    Configuration &config;
    kit::VerticalList *keyList = nullptr;
    kit::Object *deleteButton = nullptr;
    kit::Object *generateButton = nullptr;
    kit::Object *nameField = nullptr;
    KeyValueField *valueField = nullptr;
    kit::TextField *valueDisplay = nullptr;
};

#endif
