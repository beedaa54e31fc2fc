// velmcrypt's help on standard output: the whole program's, or one command's (synopsis,
// every option in one line, the exit status and an example), and the version.
#ifndef VELM_CLI_HELP_TEXT_H
#define VELM_CLI_HELP_TEXT_H

#include <string_view>

// The help of command, or of the whole program for an empty one. False for a command
// velmcrypt does not know (nothing printed).
bool PrintHelp(std::string_view command);

// The program's version and the version of the file format it writes.
void PrintVersion();

#endif
