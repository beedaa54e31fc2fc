/*
 * Sets the logon password and lists, adds and removes named keys. RunPasswdCommand and
 * RunKeysCommand check the arguments and hand over to one function per action, which works on the
 * Configuration that CliContext points to. The functions that change an existing key file keep to
 * one order: log on and keep the password, get what the user has to type, take the lock, log on
 * again with LogOnAgain, then change and save. That second logon reloads the table, so an index
 * found before the lock no longer counts. Results go to standard output, messages to standard
 * error.
 */
#include "cli/key_commands.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/keys/configuration.h"
#include "app/keys/key_change.h"
#include "app/keys/key_file_messages.h"
#include "app/keys/key_file_store.h"
#include "app/keys/key_record.h"
#include "app/keys/key_value.h"
#include "app/keys/new_key.h"
#include "app/keys/password_text.h"
#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "cli/key_logon.h"
#include "cli/password_input.h"
#include "platform/text/codepage.h"
#include "shared/wipe.h"

namespace {

// The converted text is a temporary that lives until fprintf returns, so its c_str() may be used
// here but must not be stored.
void Fail(std::string_view message) {
    std::fprintf(stderr, "velmcrypt: %s\n", TerminalText(message).c_str());
}

// A script cannot answer the retry question: the first failed save is given up.
bool NoRetry() {
    Fail(KEY_SAVE_FAILED_TEXT);
    return false;
}

// Key names are held in Windows-1252 while the terminal gets UTF-8, so a name passes through here
// before it is printed on standard output.
std::string Shown(std::string_view win1252) {
    return Win1252ToUtf8(win1252);
}

// The message of a key change that did not come about.
void ReportKeyChange(const KeyChangeOutcome &outcome, bool deleting) {
    // A file changed by another program gets the same text as in ReportedChange; for the rest,
    // KeyChangeMessage picks the wording, with `deleting` telling it which action failed.
    if (outcome.change == KeyChange::Changed)
        PrintKeyFileMessage(KEY_FILE_CHANGED_TEXT);
    else
        Fail(KeyChangeMessage(outcome, deleting));
}

// After a SaveKeys that failed: true when another program changed the key file (then
// said), false for a write error the caller reports.
bool ReportedChange(const Configuration &config) {
    // The answer belongs to the SaveKeys just made, so this is asked directly after the failure
    // and before anything else is done with config.
    if (!config.KeyFileChanged())
        return false;
    PrintKeyFileMessage(KEY_FILE_CHANGED_TEXT);
    return true;
}

// A key file marked damaged is never rewritten: CLI_FAILURE after saying so, else 0.
int RefuseDamagedKeyFile(const Configuration &config) {
    if (!config.KeyFileDamaged())
        return 0;
    Fail(KEY_FILE_KEPT_TEXT);
    return CLI_FAILURE;
}

// The new password, entered twice. 0, or CLI_FAILURE after the message.
int ReadNewPassword(std::string &password) {
    // ReadPassword has already refused more than the maximum length and characters outside
    // Windows-1252, so only the minimum is left to check here.
    PasswordEntry entry = ReadPassword(NEW_PASSWORD_PROMPT, password);
    if (entry != PasswordEntry::Ok) {
        ReportPasswordEntry(entry);
        return CLI_FAILURE;
    }
    if (password.size() < PASSWORD_MIN_LENGTH) { // one byte a character
        Fail(PASSWORD_TOO_SHORT_TEXT);
        return CLI_FAILURE;
    }
    SecretString again;
    entry = ReadPassword(CONFIRM_PASSWORD_PROMPT, again.str());
    // The first entry was valid, so a second one that is too long or has a forbidden character
    // must differ from it. Both count as a mismatch; only an entry that could not be read at all
    // is reported by its own reason.
    if (entry != PasswordEntry::Ok && entry != PasswordEntry::NotWin1252 &&
        entry != PasswordEntry::TooLong) {
        ReportPasswordEntry(entry);
        return CLI_FAILURE;
    }
    if (entry != PasswordEntry::Ok || again.str() != password) {
        Fail(PASSWORD_MISMATCH_TEXT);
        return CLI_FAILURE;
    }
    return 0;
}

// Creates the key file with its first password. The caller has seen that no key file exists, so
// there is no old password to ask for and no table to load. The password is read before the lock
// is taken, so that other programs do not wait while the user types.
int FirstPassword(Configuration &config, const std::string &dir) {
    SecretString password;
    if (int r = ReadNewPassword(password.str()))
        return r;
    dos::ExclusiveLock lock = LockKeyFile(dir);
    if (!lock.Held())
        return CLI_FAILURE;
    // SaveKeys writes with the password set here, so this has to come first.
    config.SetPassword(password.str());
    if (config.SaveKeys() != 0) {
        if (ReportedChange(config)) // another first run was quicker
            return CLI_FAILURE;
        Fail("Dateifehler beim Sichern der Konfiguration.\n"
             "Ihre Schlüssel können nicht gesichert werden.\n"
             "Der Datenträger ist schreibgeschützt oder\n"
             "besitzt nicht genügend Speicherplatz.");
        return CLI_FAILURE;
    }
    std::printf("Das Passwort ist gesetzt; die Schlüsseldatei ist angelegt.\n");
    return 0;
}

// Replaces the password of an existing key file and keeps its keys. Up to three entries are read,
// in this order: the old password, the new one and its repetition. From a pipe, each is a line of
// its own.
int ChangePassword(Configuration &config, const std::string &dir) {
    SecretString old;
    if (int r = LogOnToKeyFile(config, dir, &old))
        return r;
    // Checked before the new password is asked for, so the user does not type it twice for a file
    // that will not be written.
    if (int r = RefuseDamagedKeyFile(config))
        return r;
    SecretString password;
    if (int r = ReadNewPassword(password.str()))
        return r;
    dos::ExclusiveLock lock = LockKeyFile(dir);
    if (!lock.Held())
        return CLI_FAILURE;
    // Keys added by another program since the logon are kept under the new password.
    if (int r = LogOnAgain(config, old))
        return r;
    // LogOnAgain has loaded the file anew, so the damage mark may differ from the one checked
    // before the lock.
    if (int r = RefuseDamagedKeyFile(config))
        return r;
    // Must follow LogOnAgain, which still has to match the old password against the file.
    config.SetPassword(password.str());
    if (config.SaveKeys() != 0) {
        // The new password is already set in config although the file still has the old one;
        // undoing it brings the two back in line.
        config.UndoPasswordChange();
        if (ReportedChange(config))
            return CLI_FAILURE;
        Fail("Die Schlüsseldatei konnte nicht geschrieben werden.\nDas Passwort wurde nicht "
             "verändert.");
        return CLI_FAILURE;
    }
    std::printf("Das Passwort ist geändert.\n");
    return 0;
}

// Prints one line per key: the name in quotes, a tab and the kind, never the value. Reading needs
// no lock. A damaged file is listed as far as it could be loaded, since LogOnToKeyFile only warns
// about it.
int ListKeys(Configuration &config, const std::string &dir) {
    if (int r = LogOnToKeyFile(config, dir))
        return r;
    // An empty table is no failure: the note goes to standard error, standard output stays empty
    // and the status is 0.
    if (config.KeyCount() == 0)
        std::fputs("Keine Schlüssel vorhanden.\n", stderr);
    for (int i = 0; i < config.KeyCount(); ++i) {
        std::uint8_t kind;
        const char *name, *phrase;
        const std::uint8_t *value;
        config.GetKey(i, kind, name, phrase, value);
        std::printf("\"%s\"\t%s\n", Shown(KeyTextOf(name)).c_str(),
                    kind == KEY_KIND_PHRASE ? "Paßphrase" : "Schlüsselwert");
    }
    return 0;
}

// Exactly 14 hexadecimal digits, in either case.
bool IsFourteenDigits(const std::string &text) {
    return text.size() == 14 &&
           text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// Splits the digits into pairs for reading: "0123456789ABCD" becomes "01 23 45 67 89 AB CD". Those
// 20 characters fit the 21 reserved (14 * 3 / 2), so no reallocation leaves a copy of the key
// behind in freed memory.
std::string Grouped(const std::string &digits) {
    std::string out;
    out.reserve(digits.size() * 3 / 2); // the digits go into one buffer, never moved
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (i)
            out += ' ';
        out.append(digits, i, 2);
    }
    return out;
}

// Adds one key from hexadecimal digits, a phrase or generated digits. Errors in the arguments are
// found before the logon, so nobody enters a password for a command that cannot work.
int AddKeyCommand(Configuration &config, const std::string &dir, ParsedOptions &options,
                  const std::vector<std::string> &names) {
    if (!CheckOptions(options, "keys add",
                      {"generate", "hex", "phrase", "password-file", "password-fd"}))
        return CLI_USAGE;
    // Each Has counts as 0 or 1: --hex together with --generate gives 2, none of the three gives
    // 0, and both are usage errors.
    const int given = options.Has("hex") + options.Has("phrase") + options.Has("generate");
    if (names.size() != 1 || given != 1)
        return UsageError("keys add NAME braucht genau eine der Optionen --hex=14 Ziffern, "
                          "--phrase=TEXT oder --generate.");
    std::string name;
    if (!Utf8ToWin1252(names[0], name)) {
        Fail(std::string(NewKeyMessage(NewKeyResult::BadName)));
        return CLI_FAILURE;
    }
    SecretString value;
    // With --generate the mode and the value are settled only after the second logon.
    int mode = KEY_ENTRY_HEX;
    if (options.Has("phrase")) {
        mode = KEY_ENTRY_PHRASE;
        if (!Utf8ToWin1252(options.values["phrase"], value.str())) {
            Fail(std::string(NewKeyMessage(NewKeyResult::BadValue)));
            return CLI_FAILURE;
        }
    } else if (options.Has("hex")) {
        value.Assign(options.values["hex"]);
        if (!IsFourteenDigits(value.str())) {
            Fail("Falscher Schlüsselwert (--hex braucht 14 Hexadezimalziffern).");
            return CLI_FAILURE;
        }
    }

    SecretString password;
    if (int r = LogOnToKeyFile(config, dir, &password))
        return r;
    if (int r = RefuseDamagedKeyFile(config))
        return r;
    // The name is checked against the table on disk now, and the key written over it,
    // with no other writer between.
    dos::ExclusiveLock lock = LockKeyFile(dir);
    if (!lock.Held())
        return CLI_FAILURE;
    if (int r = LogOnAgain(config, password))
        return r;
    if (options.Has("generate")) {
        mode = KEY_ENTRY_GENERATED;
        SecretString generated(GenerateKeyDigits(config));
        // Takes the first 14 digits, the same length that --hex demands.
        value.str().assign(generated.str(), 0, 14);
    }
    const KeyChangeOutcome made = CreateKey(config, name, mode, value.str(), NoRetry);
    if (made.change != KeyChange::Done) {
        ReportKeyChange(made, false);
        return CLI_FAILURE;
    }
    // A failed log entry does not undo the key: the message is printed and the command still ends
    // with 0.
    if (made.logFailed)
        Fail(KEY_LOG_FAILED_TEXT);
    std::printf("Schlüssel \"%s\" erzeugt.\n", Shown(TakeKeyName(name)).c_str());
    // Only a generated value is shown, because the user has not seen it yet; a value or phrase
    // from the command line is not repeated.
    if (mode == KEY_ENTRY_GENERATED) {
        SecretString shown(Grouped(value.str()));
        std::printf("Schlüsselwert: %s\n", shown.str().c_str());
    }
    return 0;
}

// Removes one key by name. The name is looked up twice: first so that an unknown one fails before
// the question is asked, then under the lock to get the index that DeleteKey needs.
int RemoveKeyCommand(Configuration &config, const std::string &dir, const ParsedOptions &options,
                     const std::vector<std::string> &names) {
    if (!CheckOptions(options, "keys remove", {"password-file", "password-fd"}))
        return CLI_USAGE;
    if (names.size() != 1)
        return UsageError("keys remove braucht genau einen Schlüsselnamen.");
    SecretString password;
    if (int r = LogOnToKeyFile(config, dir, &password))
        return r;
    if (int r = RefuseDamagedKeyFile(config))
        return r;
    std::string name;
    const bool named = Utf8ToWin1252(names[0], name);
    // A name that Windows-1252 cannot express is treated as not found, like any other unknown
    // name.
    int i = named ? config.FindKey(name) : -1;
    if (i < 0) {
        Fail("Schlüssel \"" + ShownPath(names[0]) + "\" nicht vorhanden.");
        return CLI_FAILURE;
    }
    // Without a terminal on standard input the key is deleted without a question, so a script or a
    // piped password is not held up.
    if (InputIsTerminal()) {
        std::string question = TerminalText(KEY_DELETE_WARNING_TEXT);
        question.pop_back(); // the answer follows on the same line
        if (!AskYes(question.c_str())) {
            std::fputs("Nichts gelöscht.\n", stderr);
            return 0;
        }
    }
    // The question is asked before the lock is taken; the key is looked up again under it.
    dos::ExclusiveLock lock = LockKeyFile(dir);
    if (!lock.Held())
        return CLI_FAILURE;
    if (int r = LogOnAgain(config, password))
        return r;
    if (int r = RefuseDamagedKeyFile(config))
        return r;
    // The table was reloaded, so the earlier index may now belong to another key.
    i = config.FindKey(name);
    if (i < 0) {
        Fail("Schlüssel \"" + ShownPath(names[0]) + "\" nicht vorhanden.");
        return CLI_FAILURE;
    }
    // Copied before the deletion, because afterwards index i no longer stands for this key.
    const std::string noted(KeyTextOf(config.KeyName(i)));
    const KeyChangeOutcome removed = DeleteKey(config, i, NoRetry);
    if (removed.change != KeyChange::Done)
        ReportKeyChange(removed, true);
    // The log is reported apart from the deletion, so a failure of both gives two messages; the
    // exit status depends on the deletion alone.
    if (removed.logFailed)
        Fail(KEY_LOG_FAILED_TEXT);
    if (removed.change != KeyChange::Done)
        return CLI_FAILURE;
    std::printf("Schlüssel \"%s\" gelöscht.\n", Shown(noted).c_str());
    return 0;
}

} // namespace

// Chooses between a first password and a change by what ReadKeyHeader returns: KEYFILE_MISSING
// creates a file, 0 changes the existing one, and any other value ends with a message.
int RunPasswdCommand(CliContext &ctx) {
    if (!CheckOptions(ctx.options, "passwd", {}))
        return CLI_USAGE;
    if (!ctx.options.operands.empty())
        return UsageError("passwd nimmt keine Argumente.");
    Configuration *config = ctx.config;
    // Only a missing key file starts anew; one that is there is never replaced by it.
    const int header = config->ReadKeyHeader();
    if (header == KEYFILE_MISSING)
        return FirstPassword(*config, ctx.programDirectory);
    if (header != 0) {
        PrintKeyFileMessage(KEY_FILE_UNUSABLE_TEXT);
        return CLI_FAILURE;
    }
    return ChangePassword(*config, ctx.programDirectory);
}

int RunKeysCommand(CliContext &ctx) {
    std::vector<std::string> &args = ctx.options.operands;
    if (args.empty())
        return UsageError("keys braucht list, add oder remove.");
    const std::string sub = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Wipes the copied names on every return path. It refers to `rest` and is declared after it,
    // so its destructor runs while the strings still exist.
    struct Wiped {
        std::vector<std::string> &names;
        ~Wiped() {
            for (std::string &n : names)
                WipeString(n);
        }
    } wipe{rest};
    Configuration *config = ctx.config;
    if (sub == "list") {
        if (!CheckOptions(ctx.options, "keys list", {"password-file", "password-fd"}))
            return CLI_USAGE;
        if (!rest.empty())
            return UsageError("keys list nimmt keine Argumente.");
        return ListKeys(*config, ctx.programDirectory);
    }
    if (sub == "add")
        return AddKeyCommand(*config, ctx.programDirectory, ctx.options, rest);
    if (sub == "remove")
        return RemoveKeyCommand(*config, ctx.programDirectory, ctx.options, rest);
    return UsageError("Unbekannter keys-Befehl: " + ShownPath(sub));
}
