// velmcrypt: the command-line front end over the same engine, key file and log as the
// windowed program. The first argument names the command; --dir=DIR, anywhere among
// the arguments, names another program directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/keys/configuration.h"
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/crypt_commands.h"
#include "cli/key_commands.h"
#include "platform/dos/core_dumps.h"
#include "platform/dos/program_directory.h"
#include "shared/wipe.h"

namespace {

struct CommandEntry {
    std::string_view name;
    CliCommand run;
};

// One entry per command; each command group lives in files of its own.
constexpr CommandEntry kCommands[] = {
    {"encrypt", RunEncrypt},
    {"decrypt", RunDecrypt},
    {"check", RunCheck},
    {"inspect", RunInspect},
    {"keys", RunKeysCommand},
    {"passwd", RunPasswdCommand},
};

} // namespace

int main(int argc, char **argv) {
    dos::SwitchOffCoreDumps();
    if (argc < 2) return UsageError("Kein Befehl angegeben.");
    const std::string_view name = argv[1];
    CliCommand command = nullptr;
    for (const CommandEntry &entry : kCommands)
        if (entry.name == name) command = entry.run;
    if (command == nullptr) return UsageError("Unbekannter Befehl: " + std::string(name));

    CliContext context;
    context.programDirectory = dos::ProgramDirectory();
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // After "--" every argument is an operand, whatever it looks like.
        if (optionsEnded || arg == "--") {
            optionsEnded = true;
            context.args.push_back(std::move(arg));
            continue;
        }
        // Key digits stay in the process's argument list only until they are copied.
        if (arg.rfind("--key-hex=", 0) == 0) SecureWipe(argv[i] + 10, std::strlen(argv[i] + 10));
        if (arg.rfind("--hex=", 0) == 0 || arg.rfind("--phrase=", 0) == 0)
            SecureWipe(std::strchr(argv[i], '=') + 1, std::strlen(std::strchr(argv[i], '=') + 1));
        if (arg.rfind("--dir=", 0) == 0) {
            context.programDirectory = arg.substr(6);
            if (context.programDirectory.empty()) return UsageError("--dir= braucht ein Verzeichnis.");
            if (context.programDirectory.back() != '/') context.programDirectory += '/';
            continue;
        }
        context.args.push_back(std::move(arg));
    }
    if (context.programDirectory.empty()) {
        std::fprintf(stderr, "velmcrypt: Das Programmverzeichnis ist nicht zu ermitteln.\n");
        return CLI_FAILURE;
    }
    Configuration config(context.programDirectory);
    context.config = &config;
    int status = command(context);
    for (std::string &arg : context.args) SecureWipe(arg.data(), arg.size());
    return status;
}
