// The logon of the velmcrypt commands that need keys: the key file's header, the
// password with three attempts, then the key table. Also the key by name for --key=NAME.
#ifndef VELM_CLI_KEY_LOGON_H
#define VELM_CLI_KEY_LOGON_H

#include <cstdint>
#include <string>

#include "cli/cli_context.h"

class Configuration;

// 0 with the key table loaded, or CLI_FAILURE after printing the reason (no key file,
// three wrong passwords, no password given). A damaged key file loads what is whole
// and is reported; SaveKeys then refuses to replace it.
int LogOnToKeyFile(Configuration &config, const std::string &programDirectory);

// Resolves --key=NAME (UTF-8) after the logon: the key's 8 bytes into key8 and its name
// as the log lines take it (Windows-1252). 0, or CLI_FAILURE after printing the reason.
int ResolveKeyByName(CliContext &ctx, const std::string &nameUtf8, std::uint8_t *key8,
                     std::string &keyNameWin1252);

#endif
