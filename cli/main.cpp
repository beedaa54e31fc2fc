// velmcrypt: the command-line front end over the same engine, key file and log as the
// windowed program. The first operand names the command; options may stand anywhere.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/keys/configuration.h"
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/crypt_commands.h"
#include "cli/help_text.h"
#include "cli/key_commands.h"
#include "cli/password_input.h"
#include "platform/dos/core_dumps.h"
#include "platform/dos/program_directory.h"

namespace {

// Ties a command's name to the function that runs it. "help" has no entry because Run handles it
// before the lookup.
struct CommandEntry {
    std::string_view name;
    CliCommand run;
};

// One entry per command; each command group lives in files of its own.
constexpr CommandEntry kCommands[] = {
    {"encrypt", RunEncrypt},      {"decrypt", RunDecrypt},
    {"check", RunCheck},          {"cat", RunCat},
    {"inspect", RunInspect},      {"keys", RunKeysCommand},
    {"passwd", RunPasswdCommand},
};

// Compares the whole name exactly, without abbreviations, and gives nullptr for an unknown one.
CliCommand FindCommand(std::string_view name) {
    for (const CommandEntry &entry : kCommands)
        if (entry.name == name)
            return entry.run;
    return nullptr;
}

int Help(std::string_view topic) {
    if (!PrintHelp(topic))
        return UsageError("Unbekannter Befehl: " + std::string(topic));
    return 0;
}

// Answers version and help first, since they need neither a directory nor a key file, and then
// prepares the context for the command.
int Run(CliContext &context) {
    ParsedOptions &options = context.options;
    if (options.Has("version")) {
        PrintVersion();
        return 0;
    }
    if (context.command == "help") {
        if (options.operands.size() > 1)
            return UsageError("help nimmt höchstens einen Befehl.");
        // main has already removed "help" itself, so "help keys" leaves "keys" as operand 0.
        return Help(options.operands.empty() ? "" : options.operands[0]);
    }
    // Must come before the check for a missing command: "--help" alone has an empty command and
    // prints the whole program's help.
    if (options.Has("help"))
        return Help(context.command);
    if (context.command.empty())
        return UsageError("Kein Befehl angegeben.");
    const CliCommand command = FindCommand(context.command);
    if (command == nullptr)
        return UsageError("Unbekannter Befehl: " + context.command);

    context.programDirectory = dos::ProgramDirectory();
    if (options.Has("dir")) {
        context.programDirectory = options.Value("dir");
        // Tested before back() below, which must not be called on an empty string.
        if (context.programDirectory.empty())
            return UsageError("--dir braucht ein Verzeichnis.");
        // File names are appended without a separator, so "/data" has to become "/data/".
        if (context.programDirectory.back() != '/')
            context.programDirectory += '/';
    }
    if (context.programDirectory.empty()) {
        std::fprintf(stderr, "velmcrypt: Das Programmverzeichnis ist nicht zu ermitteln.\n");
        return CLI_FAILURE;
    }
    // Sets where ReadPassword reads from, so it has to run before any command asks for a password.
    if (int r = TakePasswordSource(options))
        return r;
    // Lives only as long as this call; context.config must not be used after Run returns.
    Configuration config(context.programDirectory);
    context.config = &config;
    return command(context);
}

} // namespace

int main(int argc, char **argv) {
    // Done before the command line is parsed, so that a crash leaves no password or key in a core
    // file.
    dos::SwitchOffCoreDumps();
    CliContext context;
    if (!ParseCommandLine(argc, argv, context.options))
        return CLI_USAGE;
    std::vector<std::string> &operands = context.options.operands;
    if (!operands.empty()) {
        context.command = operands.front();
        operands.erase(operands.begin());
    }
    const int status = Run(context);
    // The options can hold a key value or phrase, so they are wiped once the command is done with
    // them.
    context.options.Wipe();
    return status;
}
