// The key of a crypt command: --key-hex=16 hexadecimal digits (the 8 key bytes) or
// --key=NAME from the key file. The hex text is wiped from every copy of the command
// line once read; the key bytes live only in the caller's SecretBytes.
#ifndef VELM_CLI_CLI_KEY_H
#define VELM_CLI_CLI_KEY_H

#include <string>

#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "shared/wipe.h"

// The key name the log shows for a key given as hex digits; never the digits.
inline constexpr const char *HEX_KEY_LOG_NAME = "(Hex-Schl\xFC"
                                                "ssel)"; // Windows-1252

// 16 hexadecimal digits, either case, to 8 bytes. False for anything else.
bool ParseKeyHex(const std::string &text, SecretBytes<8> &key);

// Takes the key the options name. keyName receives the name for the log line
// (Windows-1252). 0, CLI_USAGE or CLI_FAILURE, the message already printed.
int TakeRunKey(CliContext &context, ParsedOptions &options, SecretBytes<8> &key,
               std::string &keyName);

// Looks up --key=NAME in the key file after asking for the password: 0 with the key's
// value and its name (Windows-1252), or CLI_FAILURE after printing why not.
int ResolveNamedKey(CliContext &context, const std::string &name, SecretBytes<8> &key,
                    std::string &keyName);

#endif
