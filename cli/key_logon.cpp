/*
 * Logs on to the key file and loads its table, and holds the lock and message helpers that go with
 * it. LogOnToKeyFile asks the user for the password; LogOnAgain repeats the steps with the
 * password kept from there and asks nothing. Both need the same order: ReadKeyHeader,
 * CheckPassword, LoadKeys. A failure has been printed by the time CLI_FAILURE is returned, so
 * callers just pass it on.
 */
#include "cli/key_logon.h"

#include <cstdio>

#include <string_view>

#include "app/keys/configuration.h"
#include "app/keys/key_file_messages.h"
#include "app/keys/key_file_store.h"
#include "cli/cli_messages.h"
#include "cli/password_input.h"
#include "shared/wipe.h"

namespace {

// Applies only where PasswordCanRetry allows another entry; a password file or descriptor gets a
// single attempt.
constexpr int kAttempts = 3;

// After a LoadKeys that failed: why, on standard error.
void ReportLoadFailure(const Configuration &config) {
    if (config.KeyFileChanged())
        PrintKeyFileMessage(KEY_FILE_CHANGED_TEXT);
    else
        std::fputs("velmcrypt: Die Schlüsseldatei konnte nicht gelesen werden.\n", stderr);
}

} // namespace

// Joins the lines of the text with spaces: "A\r\nB" is printed as "A B". Without a further line
// break, find gives npos, substr takes the whole remainder and the loop ends.
void PrintKeyFileMessage(const char *windowText) {
    std::string line;
    for (std::string_view rest = windowText; !rest.empty();) {
        const std::size_t crlf = rest.find("\r\n");
        line.append(rest.substr(0, crlf));
        if (crlf == std::string_view::npos)
            break;
        line.push_back(' ');
        rest.remove_prefix(crlf + 2);
    }
    std::fprintf(stderr, "velmcrypt: %s\n", line.c_str());
}

// The file name is appended directly, so programDirectory must end with a slash. The caller has to
// test Held() and keep the returned object until its save is done.
dos::ExclusiveLock LockKeyFile(const std::string &programDirectory) {
    dos::ExclusiveLock lock(programDirectory + PROGRAM_LOCK_FILE_NAME);
    if (!lock.Held())
        std::fprintf(stderr,
                     "velmcrypt: Die Sperrdatei %s%s kann nicht angelegt werden; die "
                     "Schlüsseldatei wird nicht verändert.\n",
                     ShownPath(programDirectory).c_str(), PROGRAM_LOCK_FILE_NAME);
    return lock;
}

int LogOnAgain(Configuration &config, const SecretString &password) {
    const int header = config.ReadKeyHeader();
    if (header == KEYFILE_UNUSABLE) {
        PrintKeyFileMessage(KEY_FILE_UNUSABLE_TEXT);
        return CLI_FAILURE;
    }
    // A file that has vanished since the first logon also ends here, as does one that the kept
    // password no longer opens.
    if (header != 0 || config.CheckPassword(password.view()) != 1) {
        PrintKeyFileMessage(KEY_FILE_CHANGED_TEXT);
        return CLI_FAILURE;
    }
    if (config.LoadKeys() != 0) {
        ReportLoadFailure(config);
        return CLI_FAILURE;
    }
    return 0;
}

int LogOnToKeyFile(Configuration &config, const std::string &programDirectory, SecretString *kept) {
    const int header = config.ReadKeyHeader();
    if (header == KEYFILE_UNUSABLE) {
        PrintKeyFileMessage(KEY_FILE_UNUSABLE_TEXT);
        return CLI_FAILURE;
    }
    if (header != 0) {
        std::fprintf(
            stderr,
            "velmcrypt: Keine Schlüsseldatei \"RODURADA.KEY\" in %s.\n"
            "Ein neues Passwort und eine leere Schlüsseldatei legt \"velmcrypt passwd\" an.\n",
            ShownPath(programDirectory).c_str());
        return CLI_FAILURE;
    }
    SecretString password;
    for (int attempt = 1;; ++attempt) {
        PasswordEntry entry = ReadPassword("Bitte Passwort eingeben:", password.str());
        // A password that is too long or has a forbidden character counts as a wrong attempt. The
        // other results mean that nothing usable was read, and asking again would not help, so
        // they end the logon.
        const bool entered = entry == PasswordEntry::Ok || entry == PasswordEntry::NotWin1252 ||
                             entry == PasswordEntry::TooLong;
        if (!entered) {
            ReportPasswordEntry(entry);
            return CLI_FAILURE;
        }
        int fits = entry == PasswordEntry::Ok && config.CheckPassword(password.str()) == 1;
        // The copy for the caller must be made before the wipe below, which clears the entry after
        // each attempt, right or wrong.
        if (fits && kept)
            kept->Assign(password.view());
        password.Wipe();
        if (fits)
            break;
        std::fputs("velmcrypt: Falsches Passwort !\n", stderr);
        if (!PasswordCanRetry())
            return CLI_FAILURE;
        // Reached after the third wrong entry, which therefore prints both messages.
        if (attempt == kAttempts) {
            std::fputs("velmcrypt: Zu viele Versuche bei der Passworteingabe.\n", stderr);
            return CLI_FAILURE;
        }
    }
    if (config.LoadKeys() != 0) {
        ReportLoadFailure(config);
        return CLI_FAILURE;
    }
    // Still a success, so that the readable keys can be listed and used; the commands that change
    // the file test KeyFileDamaged themselves.
    if (config.KeyFileDamaged())
        std::fputs("velmcrypt: Warnung: Die Schlüsseldatei ist beschädigt; nicht jeder Eintrag ist "
                   "lesbar.\n"
                   "Sie wird nicht verändert.\n",
                   stderr);
    return 0;
}
