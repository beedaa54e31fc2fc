#include "cli/key_logon.h"

#include <cstdio>

#include "app/keys/configuration.h"
#include "cli/password_input.h"
#include "shared/wipe.h"

namespace {

constexpr int kAttempts = 3;

} // namespace

int LogOnToKeyFile(Configuration &config, const std::string &programDirectory) {
    if (config.ReadKeyHeader() != 0) {
        std::fprintf(
            stderr,
            "velmcrypt: Keine Schlüsseldatei \"RODURADA.KEY\" in %s.\n"
            "Ein neues Passwort und eine leere Schlüsseldatei legt \"velmcrypt passwd\" an.\n",
            programDirectory.c_str());
        return CLI_FAILURE;
    }
    SecretString password;
    for (int attempt = 1;; ++attempt) {
        PasswordEntry entry = ReadPassword("Bitte Passwort eingeben:", password.str());
        if (entry == PasswordEntry::EndOfInput || entry == PasswordEntry::NotHidden) {
            ReportPasswordEntry(entry);
            return CLI_FAILURE;
        }
        int fits = entry == PasswordEntry::Ok && config.CheckPassword(password.str()) == 1;
        password.Wipe();
        if (fits)
            break;
        std::fputs("velmcrypt: Falsches Passwort !\n", stderr);
        if (attempt == kAttempts) {
            std::fputs("velmcrypt: Zu viele Versuche bei der Passworteingabe.\n", stderr);
            return CLI_FAILURE;
        }
    }
    if (config.LoadKeys() != 0) {
        std::fputs("velmcrypt: Die Schlüsseldatei konnte nicht gelesen werden.\n", stderr);
        return CLI_FAILURE;
    }
    if (config.KeyFileDamaged())
        std::fputs("velmcrypt: Warnung: Die Schlüsseldatei ist beschädigt; nicht jeder Eintrag ist "
                   "lesbar.\n"
                   "Sie wird nicht verändert.\n",
                   stderr);
    return 0;
}
