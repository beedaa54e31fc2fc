#include "cli/cli_options.h"

#include <algorithm>
#include <cstdio>

#include "cli/cli_context.h"

namespace {

constexpr const char *kUsage =
    "Aufruf:\n"
    "  velmcrypt encrypt [--seal] [--board] [-j N] SCHLÜSSEL DATEI...\n"
    "  velmcrypt decrypt [--no-seal-check] [--on-seal-error=keep|decrypt] [--board] [-j N] SCHLÜSSEL DATEI...\n"
    "  velmcrypt check --for=encrypt|decrypt [--board] SCHLÜSSEL DATEI...\n"
    "  velmcrypt inspect DATEI...\n"
    "  velmcrypt keys list | add NAME (--hex=14 ZIFFERN | --phrase=TEXT | --generate) | remove NAME\n"
    "  velmcrypt passwd\n"
    "SCHLÜSSEL ist --key=NAME (aus der Schlüsseldatei) oder --key-hex=16 Hexadezimalziffern.\n"
    "-j N oder --jobs=N bearbeitet N Dateien zugleich (ohne Angabe: so viele wie Prozessoren, höchstens 8).\n"
    "--dir=VERZEICHNIS nimmt Schlüssel-, Einstellungs- und LOG-Datei aus einem anderen Verzeichnis.\n";

bool Contains(std::initializer_list<std::string_view> list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

std::string ParsedOptions::Value(const std::string &name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

int UsageError(const std::string &message) {
    std::fprintf(stderr, "velmcrypt: %s\n%s", message.c_str(), kUsage);
    return CLI_USAGE;
}

bool ParseOptions(std::vector<std::string> &args, std::initializer_list<std::string_view> flags,
                  std::initializer_list<std::string_view> settings, ParsedOptions &out) {
    bool optionsEnded = false;
    const bool takesJobs = Contains(settings, "jobs");
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string &arg = args[i];
        // -j N and -jN are the short form of --jobs=N.
        if (!optionsEnded && takesJobs && arg.compare(0, 2, "-j") == 0) {
            if (arg.size() > 2) {
                out.values["jobs"] = arg.substr(2);
            } else if (i + 1 < args.size()) {
                out.values["jobs"] = args[++i];
            } else {
                UsageError("-j erwartet eine Zahl.");
                return false;
            }
            continue;
        }
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            out.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::size_t eq = arg.find('=');
        std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        if (Contains(flags, name) && eq == std::string::npos) {
            out.values[name] = "";
        } else if (Contains(settings, name) && eq != std::string::npos) {
            out.values[name] = arg.substr(eq + 1);
        } else {
            UsageError("Unbekannte oder unvollständige Option: " + (eq == std::string::npos ? arg : arg.substr(0, eq)));
            return false;
        }
    }
    return true;
}
