// The checks and the making of a new key, as the key service's create step runs them:
// the name, whether it is taken, then the value by entry mode. The limit of 16 keys is
// AddKey's own check, which comes last. Used by the key service and `velmcrypt keys add`.
#ifndef VELM_APP_KEYS_NEW_KEY_H
#define VELM_APP_KEYS_NEW_KEY_H

#include <string_view>

#include "app/keys/keyentry.h"

class Configuration;

// How the value of a new key is entered.
inline constexpr int KEY_ENTRY_PHRASE = 0;    // a pass phrase, up to 16 characters
inline constexpr int KEY_ENTRY_HEX = 1;       // 14 hexadecimal digits
inline constexpr int KEY_ENTRY_GENERATED = 2; // digits from GenerateKeyDigits

enum class NewKeyResult {
    Ok,
    BadName,     // empty after its leading spaces, or not text
    NameTooLong, // more than 16 characters after its leading spaces
    Duplicate,   // a key of exactly this name exists
    BadValue,    // empty pass phrase, or a hexadecimal value that is zero, empty or not hex
    PhraseTooLong,
    TableFull, // 16 keys exist (AddKey refused)
};

// The German message of a result (UTF-8), empty for Ok.
std::string_view NewKeyMessage(NewKeyResult result);

// The name as taken: without its leading spaces (trailing ones stay). Windows-1252.
std::string_view TakeKeyName(std::string_view name);

// Checks name (Windows-1252) and value text (Windows-1252; digits in any case for the
// hexadecimal modes) and fills `entry` with kind, name, phrase and value. On any result
// but Ok the entry is all zero. The caller wipes the entry after use.
NewKeyResult MakeNewKey(const Configuration &config, std::string_view name, int entryMode,
                        std::string_view valueText, KEYENTRY &entry);

#endif
