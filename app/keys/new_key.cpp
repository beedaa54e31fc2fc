/*
 * Turns a typed name and value into a key record, or into a result code with a German message.
 * MakeNewKey clears the entry, checks the name and looks for a duplicate, lets MakeValue fill
 * kind, phrase and value, and writes the name last. Nothing here changes the key table: the
 * configuration is only searched, and storing the entry is left to the caller.
 */
#include "app/keys/new_key.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "app/keys/key_value.h"
#include "app/keys/password_values.h"
#include "shared/wipe.h"

std::string_view NewKeyMessage(NewKeyResult result) {
    switch (result) {
    case NewKeyResult::Ok:
        return "";
    case NewKeyResult::BadName:
        return "Schlüsselname ungültig.";
    case NewKeyResult::NameTooLong:
        return "Der Schlüsselname darf höchstens 16 Zeichen lang sein.";
    case NewKeyResult::Duplicate:
        return "Schlüssel bereits vorhanden.";
    case NewKeyResult::BadValue:
        return "Falscher Schlüsselwert";
    case NewKeyResult::PhraseTooLong:
        return "Die Paßphrase darf höchstens 16 Zeichen lang sein.";
    case NewKeyResult::TableFull:
        return "Maximal 16 Schlüssel zulässig.";
    }
    return "";
}

std::string_view TakeKeyName(std::string_view name) {
    // An empty or all-space text gives npos, and substr(npos) would throw, hence the test below.
    // The result is a view into the caller's buffer: "  Bank " becomes "Bank ".
    std::size_t first = name.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : name.substr(first);
}

namespace {

bool IsText(std::string_view text) {
    // all_of is true for an empty text, so callers test for empty themselves.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsKeyTextByte(static_cast<unsigned char>(c)); });
}

NewKeyResult MakeValue(int entryMode, std::string_view valueText, KEYENTRY &entry) {
    if (entryMode == KEY_ENTRY_PHRASE) {
        // A pass phrase loses its leading spaces too, so the same phrase with and without them
        // makes the same key.
        std::string_view phrase = TakeKeyName(valueText);
        if (phrase.empty() || !IsText(phrase))
            return NewKeyResult::BadValue;
        if (phrase.size() > KEY_TEXT_SIZE)
            return NewKeyResult::PhraseTooLong;
        entry.kind = KEY_KIND_PHRASE;
        SetKeyText(entry.phrase, phrase);
        SecretBytes<16> block;
        MakePhraseBlock(phrase, block.data());
        PhraseToKey(block.data());
        // PhraseToKey leaves the key in the first 8 bytes; the other 8 still hold phrase bytes.
        std::memcpy(entry.value, block.data(), 8);
        return NewKeyResult::Ok;
    }
    std::string upper(valueText);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    SecretBytes<8> bytes;
    ParseHexValue(upper, bytes.data());
    SecureWipe(upper.data(), upper.size());
    if (std::all_of(bytes.b, bytes.b + 8, [](std::uint8_t b) { return b == 0; }))
        return NewKeyResult::BadValue;
    entry.kind = KEY_KIND_VALUE;
    ExpandKeyValue(bytes.data(), entry.value);
    return NewKeyResult::Ok;
}

} // namespace

NewKeyResult MakeNewKey(const Configuration &config, std::string_view name, int entryMode,
                        std::string_view valueText, KEYENTRY &entry) {
    std::memset(&entry, 0, sizeof entry);
    std::string_view taken = TakeKeyName(name);
    if (taken.empty() || !IsText(taken))
        return NewKeyResult::BadName;
    if (taken.size() > KEY_TEXT_SIZE)
        return NewKeyResult::NameTooLong;
    if (config.FindKey(taken) >= 0)
        return NewKeyResult::Duplicate;
    NewKeyResult result = MakeValue(entryMode, valueText, entry);
    if (result != NewKeyResult::Ok) {
        SecureWipe(&entry, sizeof entry);
        return result;
    }
    SetKeyText(entry.name, taken);
    return NewKeyResult::Ok;
}
