#include "cli/crypt_commands.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/batch_run.h"
#include "app/filecrypt/cryptheader.h"
#include "app/keys/configuration.h"
#include "boardlib/quadrel.h"
#include "cli/batch_front.h"
#include "cli/board_start.h"
#include "cli/cli_key.h"
#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {

// One crypt command: its options, key and cipher, and the request it hands the batch.
struct CryptRun {
    ParsedOptions options;
    SecretBytes<8> key;
    std::vector<std::string> paths;
    BatchRequest request;

    ~CryptRun() {
        if (request.cipher == CIPHER_BOARD)
            RELEASEQUADREL();
    }
};

// The absolute path the engine and the log get: the folder resolved, the name as given
// (a link in the last place is not followed, so the engine can refuse it).
std::string FullPath(const std::string &arg) {
    std::string dir = dos::DirectoryOf(arg);
    std::string name = arg.substr(dir.size() - (arg.find('/') == std::string::npos ? 2 : 0));
    char resolved[PATH_MAX];
    if (::realpath(dir.c_str(), resolved) == nullptr)
        return arg;
    std::string full = resolved;
    if (full.back() != '/')
        full += '/';
    return full + name;
}

// Options, key and cipher of a crypt command. 0 or the exit status of a failure.
int StartRun(CliContext &context, std::initializer_list<std::string_view> flags,
             std::initializer_list<std::string_view> settings, CryptRun &run) {
    if (!ParseOptions(context.args, flags, settings, run.options))
        return CLI_USAGE;
    if (run.options.operands.empty())
        return UsageError("Keine Datei angegeben.");
    BatchRequest &request = run.request;
    if (int r = TakeRunKey(context, run.options, run.key, request.keyName))
        return r;
    request.keyValue = run.key.data();
    if (run.options.Has("board")) {
        if (int r = StartBoardForRun(context.programDirectory))
            return r;
        request.cipher = CIPHER_BOARD;
    }
    if (context.config != nullptr) {
        request.logPath = context.config->logPath;
        request.logging = context.config->logEnabled != 0;
    } else {
        request.logging = false;
    }
    return 0;
}

// Files run at once: --jobs=N, or else the processors there are, at most 8. 0 or the
// exit status of a usage error.
int TakeJobs(const ParsedOptions &options, BatchRequest &request) {
    if (!options.Has("jobs")) {
        const unsigned processors = std::thread::hardware_concurrency();
        request.jobs = processors == 0 ? 1 : std::min(processors, 8u);
        return 0;
    }
    const std::string value = options.Value("jobs");
    char *end = nullptr;
    errno = 0;
    const unsigned long jobs = std::strtoul(value.c_str(), &end, 10);
    if (value.empty() || value[0] < '0' || value[0] > '9' || *end != '\0' || errno != 0 ||
        jobs < 1 || jobs > 64)
        return UsageError("--jobs= erwartet eine Zahl von 1 bis 64.");
    request.jobs = jobs;
    return 0;
}

int RunFiles(CryptRun &run) {
    for (const std::string &arg : run.options.operands)
        run.paths.push_back(FullPath(arg));
    run.request.paths = run.paths;
    CliBatchFront front;
    const int firstNotDone = RunBatch(run.request, front).firstNotDone;
    // Every file was tried; a log that could not be written still fails the run.
    return firstNotDone == 0 && front.LogHasFailed() ? CLI_FAILURE : firstNotDone;
}

} // namespace

int RunEncrypt(CliContext &context) {
    CryptRun run;
    if (int r = StartRun(context, {"seal", "board"}, {"key", "key-hex", "jobs"}, run))
        return r;
    if (int r = TakeJobs(run.options, run.request))
        return r;
    run.request.mode = BatchMode::Encrypt;
    run.request.seal = run.options.Has("seal");
    return RunFiles(run);
}

int RunDecrypt(CliContext &context) {
    CryptRun run;
    if (int r =
            StartRun(context, {"no-seal-check", "board"}, {"key", "key-hex", "on-seal-error", "jobs"}, run))
        return r;
    if (int r = TakeJobs(run.options, run.request))
        return r;
    const std::string onSealError =
        run.options.Has("on-seal-error") ? run.options.Value("on-seal-error") : "keep";
    if (onSealError != "keep" && onSealError != "decrypt")
        return UsageError("--on-seal-error= erwartet keep oder decrypt.");
    run.request.mode = BatchMode::Decrypt;
    run.request.seal = !run.options.Has("no-seal-check");
    run.request.sealAnswer = onSealError == "decrypt" ? SealAnswer::Decrypt : SealAnswer::Keep;
    return RunFiles(run);
}

int RunCheck(CliContext &context) {
    CryptRun run;
    if (int r = StartRun(context, {"board"}, {"key", "key-hex", "for"}, run))
        return r;
    const std::string what = run.options.Value("for");
    if (what != "encrypt" && what != "decrypt")
        return UsageError("check braucht --for=encrypt oder --for=decrypt.");
    run.request.mode = what == "decrypt" ? BatchMode::CheckForDecrypt : BatchMode::CheckForEncrypt;
    return RunFiles(run);
}

namespace {

// Reads the header of one file for inspect: 0 or a result code.
int ReadHeaderOf(const std::string &path, CRYPTHEADER &header) {
    struct stat st;
    if (dos::Fs().Lstat(path.c_str(), &st) != 0)
        return CRYPT_READ_ERROR;
    if (!S_ISREG(st.st_mode))
        return CRYPT_TEMP_NAME;
    int fd = dos::Fs().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0)
        return CRYPT_READ_ERROR;
    dos::ScopedFd file(fd);
    if (dos::Fs().Fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return CRYPT_READ_ERROR;
    std::uint8_t head[CRYPT_HEADER_SIZE];
    ssize_t got = dos::ReadFull(file.Get(), head, sizeof head);
    if (got < 0)
        return CRYPT_READ_ERROR;
    return ReadCryptHeaderBytes(head, static_cast<std::size_t>(got),
                                static_cast<std::uint64_t>(st.st_size), header);
}

} // namespace

int RunInspect(CliContext &context) {
    ParsedOptions options;
    if (!ParseOptions(context.args, {}, {}, options))
        return CLI_USAGE;
    if (options.operands.empty())
        return UsageError("Keine Datei angegeben.");
    int status = 0;
    for (const std::string &arg : options.operands) {
        const std::string path = FullPath(arg);
        CRYPTHEADER header;
        int r = ReadHeaderOf(path, header);
        if (r != CRYPT_OK) {
            PrintResultMessage(r, path);
            if (status == 0)
                status = r;
            continue;
        }
        const char *seal = header.version == 0 ? "nein (Version 0 kennt kein Dateisiegel)"
                           : header.sealFlag == CRYPT_FLAG_SET ? "ja"
                                                               : "nein";
        std::printf("%s\n  Version:        %u\n  Klartextlänge:  %u Bytes\n  Dateisiegel:    %s\n",
                    ShownPath(path).c_str(), header.version, header.plainLength, seal);
        if (header.attrMarker == CRYPT_FLAG_SET)
            std::printf("  Attribute:      %02X\n", header.attributes);
        else
            std::printf("  Attribute:      keine gespeichert\n");
    }
    return status;
}
