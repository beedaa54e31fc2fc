// The logon of the velmcrypt commands that need keys (keys, passwd, --key=NAME): the
// key file's header, the password with three attempts, then the key table.
#ifndef VELM_CLI_KEY_LOGON_H
#define VELM_CLI_KEY_LOGON_H

#include <string>

#include "cli/cli_context.h"

class Configuration;

// 0 with the key table loaded, or CLI_FAILURE after printing the reason (no key file,
// three wrong passwords, no password given). A damaged key file loads what is whole
// and is reported; SaveKeys then refuses to replace it.
int LogOnToKeyFile(Configuration &config, const std::string &programDirectory);

#endif
