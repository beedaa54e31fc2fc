// What every velmcrypt command gets: its options and operands (the command word taken
// out), the program directory (the folder of the program, or --dir) and the
// Configuration over it. A command returns the exit status: 0, a result code, CLI_USAGE
// or CLI_FAILURE.
#ifndef VELM_CLI_CLI_CONTEXT_H
#define VELM_CLI_CLI_CONTEXT_H

#include <string>
#include <vector>

#include "cli/cli_options.h"

class Configuration;

inline constexpr int CLI_FAILURE = 1; // no key file, wrong password, unknown key, no board
inline constexpr int CLI_USAGE = 2;   // the command line is wrong

struct CliContext {
    std::string command;
    ParsedOptions options;        // operands: those after the command word
    std::string programDirectory; // ends in '/'
    Configuration *config = nullptr;
};

using CliCommand = int (*)(CliContext &);

#endif
