// The velmcrypt command line, read with glibc's getopt_long: long options as --name VALUE
// or --name=VALUE, their short forms, options and operands in any order, before or after
// the command word; "--" ends the options. Key digits and pass phrases are wiped from the
// process's argument list as soon as they are copied.
#ifndef VELM_CLI_CLI_OPTIONS_H
#define VELM_CLI_CLI_OPTIONS_H

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ParsedOptions {
    std::map<std::string, std::string> values; // long name -> value ("" for a flag)
    std::vector<std::string> operands;         // everything else, in order
    bool Has(const std::string &name) const { return values.count(name) != 0; }
    std::string Value(const std::string &name) const;
    // Wipes every value and operand (they may hold key digits or pass phrases).
    void Wipe();
};

// Parses argv[1..]: false after a usage error is printed.
bool ParseCommandLine(int argc, char **argv, ParsedOptions &out);

// True when every option given belongs to command (its own `allowed` ones, or --dir,
// --help and --version); else prints the usage error.
bool CheckOptions(const ParsedOptions &options, std::string_view command,
                  std::span<const std::string_view> allowed);
inline bool CheckOptions(const ParsedOptions &options, std::string_view command,
                         std::initializer_list<std::string_view> allowed) {
    return CheckOptions(options, command, std::span(allowed.begin(), allowed.size()));
}

// The option as the user may write it, for messages: "--seal" or "-s, --seal".
std::string OptionSpelling(std::string_view longName);

// Prints "velmcrypt: MESSAGE" and the hint to the help on standard error; returns
// CLI_USAGE.
int UsageError(const std::string &message);

#endif
