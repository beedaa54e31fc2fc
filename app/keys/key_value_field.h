// The field where the value of a new key is entered, in the form of its entry mode: a
// pass phrase of up to 16 characters, 14 hexadecimal digits, or 14 generated digits that
// only the generator writes. In hexadecimal form its key filter lets through nothing but
// digits 0-9, A-F and a-f: any other character beeps and leaves the field as it was.
#ifndef VELM_APP_KEYS_KEY_VALUE_FIELD_H
#define VELM_APP_KEYS_KEY_VALUE_FIELD_H

#include <memory>
#include <string_view>

#include "platform/kit/controls.h"

class KeyValueField : public kit::TextField {
  public:
    // flags: kit object flags (OF_VIEW_ONLY for a field only the program fills).
    KeyValueField(bool hexOnly, kit::Rect place, std::string_view text, int maxLength,
                  unsigned flags);

    // The empty field of an entry mode (KEY_ENTRY_PHRASE, _HEX or _GENERATED) at `place`.
    static std::unique_ptr<KeyValueField> ForEntryMode(int entryMode, kit::Rect place);

    bool hexOnly;

    int HandleEvent(kit::Event &event) override;
};

#endif
