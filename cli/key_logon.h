// The logon of the velmcrypt commands that need keys (keys, passwd, --key=NAME): the
// key file's header, the password with three attempts, then the key table. A command
// that changes the key file logs on again under the program directory's lock, so that
// its read, check and write see no other writer between them.
#ifndef VELM_CLI_KEY_LOGON_H
#define VELM_CLI_KEY_LOGON_H

#include <string>

#include "cli/cli_context.h"
#include "platform/dos/file_lock.h"
#include "shared/wipe.h"

class Configuration;

// 0 with the key table loaded, or CLI_FAILURE after printing the reason (no key file, one
// that cannot be taken, three wrong passwords, no password given). A damaged key file
// loads what is whole and is reported; SaveKeys then refuses to replace it. With
// `password`, the password that fitted is kept there for LogOnAgain.
int LogOnToKeyFile(Configuration &config, const std::string &programDirectory,
                   SecretString *password = nullptr);

// Under the lock (LockKeyFile): reads the key file again and logs on with the password
// LogOnToKeyFile kept. 0 with the table as it is now on disk, or CLI_FAILURE after the
// message: the key file was changed by another program (a new password) or is gone.
int LogOnAgain(Configuration &config, const SecretString &password);

// The program directory's lock, held for the read, check and write of the key file.
// When it could not be taken, Held() is false and the message has been printed.
dos::ExclusiveLock LockKeyFile(const std::string &programDirectory);

// Prints a text of the windowed program as one line to standard error.
void PrintKeyFileMessage(const char *windowText);

#endif
