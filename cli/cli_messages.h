// The German result messages on standard error, as the windowed program shows them:
// the message of the result code, a line break, the file's full path.
#ifndef VELM_CLI_CLI_MESSAGES_H
#define VELM_CLI_CLI_MESSAGES_H

#include <string>
#include <string_view>

// Text made for a window (lines broken by "\r\n") as a terminal breaks its lines: "\n".
std::string TerminalText(std::string_view windowText);

// Prints the message of code (and the path, unless code is CRYPT_LOG_ERROR).
void PrintResultMessage(int code, const std::string &path);

#endif
