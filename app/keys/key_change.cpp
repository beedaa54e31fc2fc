/*
 * Creates and deletes keys as one operation over the table, the key file and the log. Both
 * operations first refuse a damaged key file, then change the table in memory, save it with
 * optional retries and write a log line. When the save fails, a new key is taken out again, while
 * a deletion is undone only if another program changed the file. The outcome tells the caller what
 * happened, and KeyChangeMessage turns it into the text to show.
 */
#include "app/keys/key_change.h"

#include <cstring>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_file_messages.h"
#include "app/keys/key_record.h"
#include "app/logfile/logfile.h"
#include "shared/wipe.h"

namespace {

// SaveKeys until it works or the caller gives up. True when saved. A file another
// program changed is not asked about: no retry can write it.
bool Save(Configuration &config, const SaveRetry &retry) {
    // In this order the caller is asked only when a retry could help; an empty retry means a
    // single attempt.
    while (config.SaveKeys() != 0)
        if (config.KeyFileChanged() || !retry || !retry())
            return false;
    return true;
}

bool Log(const Configuration &config, const std::string &line) {
    return WriteLogLine(config.logPath, config.logEnabled != 0, line) == 0;
}

} // namespace

std::string_view KeyChangeMessage(const KeyChangeOutcome &outcome, bool deleting) {
    switch (outcome.change) {
    case KeyChange::Done:
        return "";
    case KeyChange::Refused:
        return NewKeyMessage(outcome.refusal);
    case KeyChange::Damaged:
        return KEY_FILE_KEPT_TEXT;
    case KeyChange::NotSaved:
        return deleting ? DELETED_KEY_NOT_SAVED_TEXT : NEW_KEY_NOT_SAVED_TEXT;
    case KeyChange::NoSuchKey:
        return "Schlüssel nicht vorhanden.";
    case KeyChange::Changed:
        return KEY_FILE_CHANGED_TEXT;
    }
    return "";
}

KeyChangeOutcome CreateKey(Configuration &config, std::string_view name, int entryMode,
                           std::string_view valueText, const SaveRetry &retry) {
    KeyChangeOutcome outcome;
    if (config.KeyFileDamaged()) {
        outcome.change = KeyChange::Damaged;
        return outcome;
    }
    Wiped<KEYENTRY> made;
    KEYENTRY &entry = made.value;
    outcome.refusal = MakeNewKey(config, name, entryMode, valueText, entry);
    if (outcome.refusal == NewKeyResult::Ok &&
        config.AddKey(entry.kind, entry.name, entry.phrase, entry.value) < 0)
        outcome.refusal = NewKeyResult::TableFull;
    if (outcome.refusal != NewKeyResult::Ok) {
        outcome.change = KeyChange::Refused;
        return outcome;
    }
    if (!Save(config, retry)) {
        // A key that is in the table but not in the file could encrypt files that no
        // later session can decrypt.
        config.RemoveKey(config.KeyCount() - 1);
        outcome.change = config.KeyFileChanged() ? KeyChange::Changed : KeyChange::NotSaved;
        return outcome;
    }
    // A failed log line is only reported: the key is already saved and stays.
    outcome.logFailed = !Log(config, KeyCreatedLogLine(KeyTextOf(entry.name)));
    return outcome;
}

KeyChangeOutcome DeleteKey(Configuration &config, int index, const SaveRetry &retry) {
    KeyChangeOutcome outcome;
    if (config.KeyFileDamaged()) {
        outcome.change = KeyChange::Damaged;
        return outcome;
    }
    if (index < 0 || index >= config.KeyCount()) {
        outcome.change = KeyChange::NoSuchKey;
        return outcome;
    }
    // Copied now, because KeyName points into the table, where RemoveKey moves or wipes entries.
    const std::string noted(KeyTextOf(config.KeyName(index)));
    // The whole table is kept, so that a restore puts the key back at its old index and not at the
    // end.
    Wiped<decltype(config.keys)> before;
    std::memcpy(before.value, config.keys, sizeof config.keys);
    const std::int16_t countBefore = config.keyCount;
    config.RemoveKey(index);
    if (!Save(config, retry)) {
        if (config.KeyFileChanged()) {
            // Nothing happened: the table goes back to what this program showed.
            std::memcpy(config.keys, before.value, sizeof config.keys);
            // The count must go back together with the entries, or the last key would lie outside
            // the used range.
            config.keyCount = countBefore;
            outcome.change = KeyChange::Changed;
            return outcome;
        }
        // Here the deletion stays in the table and is still logged below; the file is brought in
        // line only by a later save that succeeds.
        outcome.change = KeyChange::NotSaved;
    }
    outcome.logFailed = !Log(config, KeyDeletedLogLine(noted));
    return outcome;
}
