// Creating and deleting a key, each as one operation: the checks of a new key (name,
// duplicate, value, limit), the change of the key table, SaveKeys with the caller asked
// whether to try again after each failure, and the log line. The key service and
// `velmcrypt keys add|remove` show the outcome; neither changes the table itself.
#ifndef VELM_APP_KEYS_KEY_CHANGE_H
#define VELM_APP_KEYS_KEY_CHANGE_H

#include <functional>
#include <string_view>

#include "app/keys/new_key.h"

class Configuration;

enum class KeyChange {
    Done,
    Refused,   // a check of the new key failed (KeyChangeOutcome::refusal); nothing changed
    Damaged,   // the key file is marked damaged and is never rewritten; nothing changed
    NotSaved,  // the save was given up: a new key is out of the table again, a deleted key
               // stays out of the table and comes back at the next start
    NoSuchKey, // delete: no key at that index; nothing changed
    Changed,   // another program changed the key file since it was read: nothing was
               // written, no retry asked, and the table is as it was before
};

struct KeyChangeOutcome {
    KeyChange change = KeyChange::Done;
    NewKeyResult refusal = NewKeyResult::Ok; // why a new key was refused
    bool logFailed = false; // the log line was not written (code 140); the change stands
};

// Asked after each failed SaveKeys: true tries again ("Wiederholen"), false gives up.
using SaveRetry = std::function<bool()>;

// The texts of the outcomes (UTF-8, lines broken by "\r\n").
inline constexpr const char *KEY_SAVE_FAILED_TEXT = "Fehler beim Schreiben der Schlüsseldatei";
inline constexpr const char *KEY_FILE_KEPT_TEXT =
    "Die Schlüsseldatei ist beschädigt und wird nicht verändert.";
inline constexpr const char *NEW_KEY_NOT_SAVED_TEXT = "Der Schlüssel wurde nicht gespeichert.";
inline constexpr const char *DELETED_KEY_NOT_SAVED_TEXT =
    "Der Schlüssel wurde nicht aus der Schlüsseldatei\r\nentfernt und wird somit beim "
    "nächsten Programmstart\r\nwieder erscheinen.";
inline constexpr const char *KEY_LOG_FAILED_TEXT = "Die Logdatei konnte nicht geschrieben werden.";
// Asked before each key is deleted (Ja / Nein).
inline constexpr const char *KEY_DELETE_WARNING_TEXT =
    "Wenn Sie den Schlüssel löschen, können Sie\r\nDateien, die damit verschlüsselt sind, "
    "nicht mehr\r\nentschlüsseln.\r\n\r\nWollen Sie wirklich löschen ?\r\n";

// The message of a change that did not come about: the refusal's, one of the texts
// above, or KEY_FILE_CHANGED_TEXT (key_file_messages.h). Empty for Done.
std::string_view KeyChangeMessage(const KeyChangeOutcome &outcome, bool deleting);

// Makes a key from name and value text (Windows-1252; see MakeNewKey) and appends it to
// the table. Done: the key is the table's last, saved and logged.
KeyChangeOutcome CreateKey(Configuration &config, std::string_view name, int entryMode,
                           std::string_view valueText, const SaveRetry &retry);

// Removes key `index`; the later keys move up. The log line is written even when the save
// was given up, as the key is gone from the table (not when the file was Changed: then
// the key is back in its place).
KeyChangeOutcome DeleteKey(Configuration &config, int index, const SaveRetry &retry);

#endif
