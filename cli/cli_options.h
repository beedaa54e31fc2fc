// The options of a velmcrypt command: "--name" flags and "--name=value" settings,
// before or between the file names; "--" ends the options. Each command names the
// options it accepts; anything else is a usage error with a German message.
#ifndef VELM_CLI_CLI_OPTIONS_H
#define VELM_CLI_CLI_OPTIONS_H

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ParsedOptions {
    std::map<std::string, std::string> values; // name (without "--") -> value ("" for a flag)
    std::vector<std::string> operands;         // everything else, in order
    bool Has(const std::string &name) const { return values.count(name) != 0; }
    std::string Value(const std::string &name) const;
};

// Parses args; flags take no value, settings need one. False after printing the error
// to standard error.
bool ParseOptions(std::vector<std::string> &args, std::initializer_list<std::string_view> flags,
                  std::initializer_list<std::string_view> settings, ParsedOptions &out);

// Prints a usage error and the short usage to standard error; returns CLI_USAGE.
int UsageError(const std::string &message);

#endif
