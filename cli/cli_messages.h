// The German result messages on standard error, as the windowed program shows them:
// the message of the result code, a line break, the file's full path. Paths are shown
// escaped as `ls -b` shows them, so that a file name cannot drive the terminal.
#ifndef VELM_CLI_CLI_MESSAGES_H
#define VELM_CLI_CLI_MESSAGES_H

#include <string>
#include <string_view>

// Text made for a window (lines broken by "\r\n") as a terminal breaks its lines: "\n".
std::string TerminalText(std::string_view windowText);

// A path or name for the terminal: printable UTF-8 as it is; a space as "\ ", a
// backslash as "\\", control characters as C escapes ("\n", "\t", ...) or three octal
// digits ("\033"), like every byte that is not valid UTF-8.
std::string ShownPath(std::string_view path);

// Prints the message of code (and the path, unless code is CRYPT_LOG_ERROR). For
// CRYPT_TEMP_NAME a further line says why the file may not be processed.
void PrintResultMessage(int code, const std::string &path);

// The message of a seal question (150 or 161) without the question, with the path, and
// when --on-seal-error kept the encrypted file, that it did.
void PrintSealAnswer(int code, const std::string &path, bool kept);

#endif
