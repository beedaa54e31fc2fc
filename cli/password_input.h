// Passwords for velmcrypt: the first line of --password-file or --password-fd when one is
// given; else read from the terminal without echo when standard input is one (the prompt
// goes to standard error), otherwise one line of standard input each, unless standard
// input carries the file list.
// A line is at most 1024 bytes up to its line end; longer lines and input that ends
// inside a line are refused as soon as that shows.
// The text comes back as the upper-cased Windows-1252 password the key file expects.
#ifndef VELM_CLI_PASSWORD_INPUT_H
#define VELM_CLI_PASSWORD_INPUT_H

#include <string>

#include "cli/cli_options.h"

enum class PasswordEntry {
    Ok,
    EndOfInput,  // nothing more to read
    NotWin1252,  // a character the Windows code page cannot hold, or a control character
    TooLong,     // more than 16 characters
    LineTooLong, // more than 1024 bytes before the line end
    NoLineEnd,   // the input ended inside the line
    NotHidden,   // the terminal would not switch echo off: nothing was read
    InputTaken,  // standard input carries the file list (--files-from=-)
};

// Reads one password. `password` holds at most 16 bytes and is wiped by the caller.
PasswordEntry ReadPassword(const char *promptUtf8, std::string &password);

// Takes --password-file (refused when group or others may read it) or --password-fd, and
// notes whether --files-from=- takes standard input. 0, or the exit status after the message.
int TakePasswordSource(const ParsedOptions &options);

// False when the password comes from a file or descriptor: its one line is all there is.
bool PasswordCanRetry();

// Prints the German message for an entry other than Ok to standard error.
void ReportPasswordEntry(PasswordEntry entry);

// True when standard input is a terminal (questions are asked only there).
bool InputIsTerminal();

// Asks a yes/no question on the terminal; true for "j" or "ja".
bool AskYes(const char *questionUtf8);

#endif
