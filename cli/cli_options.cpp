/*
 * Reads the command line into a map of long option names and a list of operands, and prints usage
 * errors in German. ParseCommandLine accepts the options of all commands at once through one
 * getopt_long table; CheckOptions must run afterwards to refuse those the chosen command does not
 * take. Short and long forms end up under the same long name, so later code asks by that name
 * alone. Option values and operands may be secret, and Wipe clears them when the caller is done.
 */
#include "cli/cli_options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/cli_context.h"
#include "shared/wipe.h"

namespace {

// Every option of every command; CheckOptions narrows them to the command's own. The
// value of a long-only option is its index in this table plus kLongOnly.
constexpr int kLongOnly = 1000;
// Each val must be unique, since ByValue finds an entry by it. Values from kLongOnly up cannot
// collide with a short option's character, and OptionSpelling uses the same limit to tell whether
// there is a short form.
constexpr struct option kOptions[] = {
    {"key", required_argument, nullptr, 'k'},
    {"key-hex", required_argument, nullptr, kLongOnly + 1},
    {"seal", no_argument, nullptr, 's'},
    {"board", no_argument, nullptr, 'b'},
    {"recursive", no_argument, nullptr, 'r'},
    {"verbose", no_argument, nullptr, 'v'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"null", no_argument, nullptr, '0'},
    {"dir", required_argument, nullptr, kLongOnly + 10},
    {"no-seal-check", no_argument, nullptr, kLongOnly + 11},
    {"on-seal-error", required_argument, nullptr, kLongOnly + 12},
    {"for", required_argument, nullptr, kLongOnly + 13},
    {"files-from", required_argument, nullptr, kLongOnly + 14},
    {"password-file", required_argument, nullptr, kLongOnly + 15},
    {"password-fd", required_argument, nullptr, kLongOnly + 16},
    {"hex", required_argument, nullptr, kLongOnly + 17},
    {"phrase", required_argument, nullptr, kLongOnly + 18},
    {"generate", no_argument, nullptr, kLongOnly + 19},
    {"jobs", required_argument, nullptr, 'j'},
    {nullptr, 0, nullptr, 0},
};
// A leading ':' makes a missing value ':' instead of '?'; the messages are our own.
constexpr const char *kShortOptions = ":k:sbrvqhV0j:";

constexpr std::string_view kShared[] = {"dir", "help", "version"};
// Options whose value is overwritten in argv after it has been copied. A new option that carries
// key material on the command line belongs here too.
constexpr std::string_view kSecret[] = {"key-hex", "hex", "phrase"};

// The closing entry of the table has a null name and is skipped, so a val of 0 finds nothing.
const struct option *ByValue(int value) {
    for (const struct option &o : kOptions)
        if (o.name != nullptr && o.val == value)
            return &o;
    return nullptr;
}

// The option argv[index] names, as written up to any '='.
std::string Written(char **argv, int index) {
    std::string arg = argv[index];
    return arg.substr(0, arg.find('='));
}

} // namespace

std::string ParsedOptions::Value(const std::string &name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

void ParsedOptions::Wipe() {
    // The names stay in the map, so Has still answers as before; what is wiped is the values.
    for (auto &[name, value] : values)
        WipeString(value);
    for (std::string &operand : operands)
        WipeString(operand);
}

std::string OptionSpelling(std::string_view longName) {
    // "seal" has the val 's' and gives "-s, --seal"; "dir" has 1010 and gives "--dir". A name that
    // is not in the table simply gets "--" in front.
    for (const struct option &o : kOptions)
        if (o.name != nullptr && longName == o.name)
            return o.val < kLongOnly ? std::string("-") + static_cast<char>(o.val) + ", --" + o.name
                                     : std::string("--") + o.name;
    return std::string("--") + std::string(longName);
}

int UsageError(const std::string &message) {
    std::fprintf(stderr, "velmcrypt: %s\nHilfe: velmcrypt --help\n", message.c_str());
    return CLI_USAGE;
}

bool ParseCommandLine(int argc, char **argv, ParsedOptions &out) {
    // opterr = 0 silences getopt's own English messages, and optind = 1 starts the scan at the
    // first argument after the program name.
    opterr = 0;
    optind = 1;
    for (;;) {
        const int before = optind;
        int longIndex = -1;
        const int c = getopt_long(argc, argv, kShortOptions, kOptions, &longIndex);
        if (c == -1)
            break;
        if (c == '?' || c == ':') {
            // optind has moved past the argument in question (or stays on a cluster of
            // short options); a short option is named by optopt.
            const int at = optind > before ? optind - 1 : before;
            // For a long option that is known but misused, glibc also sets optopt to its val, so
            // the "--" test is needed to name it as it was written: "--key" without a value has
            // optopt 'k' but must not be reported as "-k".
            const bool shortForm =
                optopt != 0 && optopt < kLongOnly && std::strncmp(argv[at], "--", 2) != 0;
            const std::string name =
                shortForm ? std::string("-") + static_cast<char>(optopt) : Written(argv, at);
            if (c == ':') {
                UsageError("Die Option " + name + " braucht einen Wert.");
            } else if (!shortForm && optopt != 0 && std::strchr(argv[at], '=') != nullptr) {
                // "--seal=x" comes here, as optopt holds 's' and the argument has an '='.
                // "--foo=x" is unknown, leaves optopt at 0 and falls to the last case.
                UsageError("Die Option " + name + " nimmt keinen Wert.");
            } else {
                UsageError("Unbekannte Option: " + name);
            }
            return false;
        }
        // longIndex is set for long options only; a short one is looked up by its character.
        const struct option *o = longIndex >= 0 ? &kOptions[longIndex] : ByValue(c);
        if (o == nullptr)
            return UsageError("Unbekannte Option.") == 0;
        // An option given twice keeps the last value. The earlier one is wiped before it is
        // replaced, as it may be a key.
        std::string &value = out.values[o->name];
        WipeString(value);
        // optarg points into argv, so the copy has to be made before the wipe below.
        value = optarg != nullptr ? optarg : "";
        if (optarg != nullptr &&
            std::find(std::begin(kSecret), std::end(kSecret), o->name) != std::end(kSecret))
            SecureWipe(optarg, std::strlen(optarg));
    }
    // getopt_long by default moves operands behind the options, so from optind on argv holds just
    // operands, in the order they were given.
    for (int i = optind; i < argc; ++i)
        out.operands.emplace_back(argv[i]);
    return true;
}

bool CheckOptions(const ParsedOptions &options, std::string_view command,
                  std::span<const std::string_view> allowed) {
    // The map is sorted by name, so with several wrong options the message names the
    // alphabetically first, not the first one typed.
    for (const auto &[name, value] : options.values) {
        const bool shared =
            std::find(std::begin(kShared), std::end(kShared), name) != std::end(kShared);
        if (!shared && std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            UsageError("Die Option --" + name + " gilt nicht für " + std::string(command) + ".");
            return false;
        }
    }
    return true;
}
