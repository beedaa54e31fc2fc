// The key service "KEYSERVICE1_DIALOG": the controls the program finds by number and the
// events its buttons and list entries send.
#ifndef VELM_APP_RESOURCES_KEY_SERVICE_CODES_H
#define VELM_APP_RESOURCES_KEY_SERVICE_CODES_H

#include "app/resources/code_range.h"

inline constexpr const char *KEYSERVICE_DIALOG_NAME = "KEYSERVICE1_DIALOG";

// Controls.
inline constexpr int KEYSERVICE_DELETE_BUTTON = 9;       // enabled while a key is chosen
inline constexpr int KEYSERVICE_KEY_LIST = 161;          // one entry per key, in table order
inline constexpr int KEYSERVICE_GENERATE_BUTTON = 169;   // enabled only in entry mode 2
inline constexpr int KEYSERVICE_MODE_BUTTON_FIRST = 172; // + entry mode 0, 1, 2
inline constexpr int KEYSERVICE_NAME_FIELD = 196;        // name of the new key
// Where the dialog puts the fields it makes itself: the definition holds a field of the
// same place in each spot, which the dialog replaces by the field of the current form.
inline constexpr int KEYSERVICE_VALUE_DISPLAY = 162; // value of the chosen key
inline constexpr int KEYSERVICE_VALUE_FIELD = 175;   // value of the new key

static_assert(AllDistinct({KEYSERVICE_DELETE_BUTTON, KEYSERVICE_KEY_LIST,
                           KEYSERVICE_GENERATE_BUTTON, KEYSERVICE_MODE_BUTTON_FIRST,
                           KEYSERVICE_MODE_BUTTON_FIRST + 1, KEYSERVICE_MODE_BUTTON_FIRST + 2,
                           KEYSERVICE_NAME_FIELD, KEYSERVICE_VALUE_DISPLAY,
                           KEYSERVICE_VALUE_FIELD}));

// Events.
inline constexpr CodeRange KEYSERVICE_CODES{10600, 10699};

inline constexpr int KEYSERVICE_CREATE = 10600;
inline constexpr int KEYSERVICE_DELETE = 10601;
inline constexpr int KEYSERVICE_HELP = 10602;
inline constexpr int KEYSERVICE_CLOSE = 10603;
inline constexpr int KEYSERVICE_GENERATE = 10604;
inline constexpr int KEYSERVICE_NO_ACTION = 10605;
inline constexpr int KEYSERVICE_MODE_PHRASE = 10606;    // entry mode 0
inline constexpr int KEYSERVICE_MODE_HEX = 10607;       // entry mode 1
inline constexpr int KEYSERVICE_MODE_GENERATED = 10608; // entry mode 2
inline constexpr int KEYSERVICE_STORE_FILE = 10609;     // key store choice 0
inline constexpr int KEYSERVICE_STORE_CARD = 10610;     // key store choice 1
inline constexpr int KEYSERVICE_SHOW_KEY = 10650;       // text: the key name

static_assert(KEYSERVICE_CODES.HoldsAll(
    {KEYSERVICE_CREATE, KEYSERVICE_DELETE, KEYSERVICE_HELP, KEYSERVICE_CLOSE, KEYSERVICE_GENERATE,
     KEYSERVICE_NO_ACTION, KEYSERVICE_MODE_PHRASE, KEYSERVICE_MODE_HEX, KEYSERVICE_MODE_GENERATED,
     KEYSERVICE_STORE_FILE, KEYSERVICE_STORE_CARD, KEYSERVICE_SHOW_KEY}));

#endif
