// What every velmcrypt command gets: its arguments after the command name, the program
// directory (the folder of the program, or --dir) and the Configuration over it. A
// command returns the exit status: 0, a result code, CLI_USAGE or CLI_FAILURE.
#ifndef VELM_CLI_CLI_CONTEXT_H
#define VELM_CLI_CLI_CONTEXT_H

#include <memory>
#include <string>
#include <vector>

class Configuration;

inline constexpr int CLI_FAILURE = 1; // no key file, wrong password, unknown key, no board
inline constexpr int CLI_USAGE = 2;   // the command line is wrong

struct CliContext {
    std::vector<std::string> args; // after the command name; --dir already taken out
    std::string programDirectory;  // ends in '/'
    Configuration *config = nullptr;
};

using CliCommand = int (*)(CliContext &);

#endif
