// The commands that open the program's main work: encrypt and decrypt open the crypt
// dialog in its form, modally, and need at least one key; without one they say where
// keys are made. The key service opens also with no key: it is where the first key is made.
#ifndef VELM_APP_SHELL_CRYPT_COMMANDS_H
#define VELM_APP_SHELL_CRYPT_COMMANDS_H

class Configuration;

inline constexpr const char *NO_KEYS_TEXT =
    "Bitte erst Schlüssel definieren.\r\n(Menupunkt \"Schlüsseldienst\")";

// CMD_ENCRYPT or CMD_DECRYPT; returns the code it was given.
int CryptCommand(Configuration &config, int code);
// CMD_KEY_SERVICE; returns the code it was given.
int KeyServiceCommand(Configuration &config, int code);

#endif
