// The velmcrypt commands of the key file: `passwd` sets or changes the logon password,
// `keys list|add|remove` keeps the named keys. Every change is saved at once and logged.
#ifndef VELM_CLI_KEY_COMMANDS_H
#define VELM_CLI_KEY_COMMANDS_H

#include "cli/cli_context.h"

int RunPasswdCommand(CliContext &ctx);
int RunKeysCommand(CliContext &ctx);

#endif
