// The file commands of velmcrypt: encrypt, decrypt and check run each file through the
// per-file engine in turn, as the windowed batch does; inspect shows a header without
// a key; cat writes the plain contents of encrypted files to standard output and changes
// nothing. Each returns 0 when every file was done, else the code of the first that was not.
#ifndef VELM_CLI_CRYPT_COMMANDS_H
#define VELM_CLI_CRYPT_COMMANDS_H

#include "cli/cli_context.h"

int RunEncrypt(CliContext &context);
int RunDecrypt(CliContext &context);
int RunCheck(CliContext &context);
int RunCat(CliContext &context);
int RunInspect(CliContext &context);

#endif
