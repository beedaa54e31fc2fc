// The German result messages on standard error, as the windowed program shows them:
// the message of the result code, a line break, the file's full path.
#ifndef VELM_CLI_CLI_MESSAGES_H
#define VELM_CLI_CLI_MESSAGES_H

#include <string>

// Prints the message of code (and the path, unless code is CRYPT_LOG_ERROR).
void PrintResultMessage(int code, const std::string &path);

#endif
