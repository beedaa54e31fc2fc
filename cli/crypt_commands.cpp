/*
 * Runs the file commands: each checks its options, gathers files and key in a CryptRun, and
 * returns an exit status. Encrypt, decrypt and check fill a BatchRequest and share RunFiles, which
 * hands it to RunBatch with a front that reports progress. Cat and inspect loop over their
 * operands themselves and go on after a failure, keeping the first code. Usage errors are found
 * before the key is taken, so that nobody types a password for a call that cannot run.
 */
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
#include <unistd.h>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/batch_run.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/cryptheader.h"
#include "app/keys/configuration.h"
#include "boardlib/quadrel.h"
#include "cli/batch_front.h"
#include "cli/board_start.h"
#include "cli/cli_key.h"
#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "cli/file_operands.h"
#include "cli/progress_bar.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {

// The base that CheckRunOptions extends with a command's own options. "jobs" is not in it because
// check does not take it.
constexpr std::string_view kRunOptions[] = {"key",           "key-hex",    "board",   "recursive",
                                            "files-from",    "null",       "verbose", "quiet",
                                            "password-file", "password-fd"};

// One crypt command: its key and cipher, and the request it hands the batch.
struct CryptRun {
    // request.keyValue is set from key.data(), so the key has to live as long as the request. Both
    // sit in one object for that reason, and it should not be copied or moved once StartRun has
    // filled it.
    SecretBytes<8> key;
    FileOperands files;
    BatchRequest request;

    // StartRun sets CIPHER_BOARD after the board has started, so a run that fails earlier, at the
    // password for instance, does not release a board it never had.
    ~CryptRun() {
        if (request.cipher == CIPHER_BOARD)
            RELEASEQUADREL();
    }
};

// Quiet would win over verbose here, but CheckRunOptions has already refused the two together.
Verbosity VerbosityOf(const ParsedOptions &options) {
    if (options.Has("quiet"))
        return Verbosity::Quiet;
    return options.Has("verbose") ? Verbosity::EveryFile : Verbosity::Problems;
}

// The options every crypt command shares, besides its own.
bool CheckRunOptions(const CliContext &context, std::initializer_list<std::string_view> own) {
    std::vector<std::string_view> allowed(std::begin(kRunOptions), std::end(kRunOptions));
    allowed.insert(allowed.end(), own.begin(), own.end());
    const ParsedOptions &options = context.options;
    if (!CheckOptions(options, context.command, allowed))
        return false;
    // Checked after CheckOptions, so an option foreign to the command is reported before this
    // conflict.
    if (options.Has("quiet") && options.Has("verbose")) {
        UsageError("-q und -v schließen einander aus.");
        return false;
    }
    return true;
}

// Key, cipher and log of a crypt command. 0 or the exit status of a failure.
int StartRun(CliContext &context, CryptRun &run) {
    BatchRequest &request = run.request;
    // The key comes before the board: with a wrong password the board is not started at all.
    if (int r = TakeRunKey(context, context.options, run.key, request.keyName))
        return r;
    request.keyValue = run.key.data();
    if (context.options.Has("board")) {
        if (int r = StartBoardForRun(context.programDirectory))
            return r;
        // Set only once the start succeeded, since the destructor of CryptRun takes this value as
        // the sign that there is a board to release. Without --board the cipher keeps the
        // request's default.
        request.cipher = CIPHER_BOARD;
    }
    // Without a configuration there is no log path, so logging is switched off explicitly instead
    // of being left at a default.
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
        // hardware_concurrency may return 0 when the number is unknown, which becomes 1 job. With
        // 4 processors there are 4 jobs, with 16 there are 8.
        const unsigned processors = std::thread::hardware_concurrency();
        request.jobs = processors == 0 ? 1 : std::min(processors, 8u);
        return 0;
    }
    const std::string value = options.Value("jobs");
    char *end = nullptr;
    errno = 0;
    const unsigned long jobs = std::strtoul(value.c_str(), &end, 10);
    // strtoul alone would take leading spaces and a sign, even "-1" as a huge number, so the first
    // character must be a digit. "4x" fails because end stops at the 'x', a number too large for
    // the type sets errno, and "0" and "65" miss the range.
    if (value.empty() || value[0] < '0' || value[0] > '9' || *end != '\0' || errno != 0 ||
        jobs < 1 || jobs > 64)
        return UsageError("--jobs= erwartet eine Zahl von 1 bis 64.");
    request.jobs = jobs;
    return 0;
}

// The file list first (a usage error needs no password), then the key.
int PrepareRun(CliContext &context, CryptRun &run) {
    // CollectFileOperands also reads the --files-from list, which may be standard input, before
    // the key step runs.
    if (int r = CollectFileOperands(context.options, run.files))
        return r;
    return StartRun(context, run);
}

// Shared last step of encrypt, decrypt and check; mode and the seal settings must be in the
// request by now. doneWord is the German participle the front is given for a finished file.
int RunFiles(CliContext &context, CryptRun &run, const char *doneWord) {
    run.request.paths = run.files.paths;
    CliBatchFront front(VerbosityOf(context.options), doneWord);
    // The totals let the progress display relate its work to the whole run. bytes counts the
    // regular files as they were found, so a file that changes later makes it an estimate.
    ProgressRunBegin(run.files.paths.size(), run.files.bytes);
    // Order of the exit status: the first file that was not done, then an unreadable folder, then
    // a failed log. A later cause is returned only if the earlier ones are absent.
    const int firstNotDone = RunBatch(run.request, front).firstNotDone;
    if (firstNotDone != 0)
        return firstNotDone;
    // Every file was tried; a folder that could not be read or a log that could not be
    // written still fails the run.
    if (run.files.walkFailure != 0)
        return run.files.walkFailure;
    return front.LogHasFailed() ? CLI_FAILURE : 0;
}

} // namespace

int RunEncrypt(CliContext &context) {
    if (!CheckRunOptions(context, {"seal", "jobs"}))
        return CLI_USAGE;
    CryptRun run;
    // A bad --jobs value is reported here, before files are collected and before a password can be
    // asked for.
    if (int r = TakeJobs(context.options, run.request))
        return r;
    if (int r = PrepareRun(context, run))
        return r;
    run.request.mode = BatchMode::Encrypt;
    run.request.seal = context.options.Has("seal");
    return RunFiles(context, run, "verschlüsselt");
}

int RunDecrypt(CliContext &context) {
    if (!CheckRunOptions(context, {"no-seal-check", "on-seal-error", "jobs"}))
        return CLI_USAGE;
    const ParsedOptions &options = context.options;
    // The default is keep, so a file with a wrong or missing seal stays encrypted unless the user
    // asks otherwise. An empty value, as in "--on-seal-error=", is refused below.
    const std::string onSealError =
        options.Has("on-seal-error") ? options.Value("on-seal-error") : "keep";
    if (onSealError != "keep" && onSealError != "decrypt")
        return UsageError("--on-seal-error erwartet keep oder decrypt.");
    CryptRun run;
    if (int r = TakeJobs(options, run.request))
        return r;
    if (int r = PrepareRun(context, run))
        return r;
    run.request.mode = BatchMode::Decrypt;
    // The same field that makes encrypt add a seal tells decrypt to check it, so here it is on
    // unless --no-seal-check is given.
    run.request.seal = !options.Has("no-seal-check");
    run.request.sealAnswer = onSealError == "decrypt" ? SealAnswer::Decrypt : SealAnswer::Keep;
    return RunFiles(context, run, "entschlüsselt");
}

int RunCheck(CliContext &context) {
    if (!CheckRunOptions(context, {"for"}))
        return CLI_USAGE;
    // Value gives "" when --for is missing, which fails both comparisons, so the option is in
    // effect required.
    const std::string what = context.options.Value("for");
    if (what != "encrypt" && what != "decrypt")
        return UsageError("check braucht --for=encrypt oder --for=decrypt.");
    CryptRun run;
    if (int r = PrepareRun(context, run))
        return r;
    run.request.mode = what == "decrypt" ? BatchMode::CheckForDecrypt : BatchMode::CheckForEncrypt;
    return RunFiles(context, run, "geprüft");
}

// Writes plain text to standard output, one operand after the other in the order given. It
// bypasses CollectFileOperands and RunBatch, so there are no folders, lists, jobs or log lines,
// and the option list is written out instead of coming from kRunOptions.
int RunCat(CliContext &context) {
    const ParsedOptions &options = context.options;
    if (!CheckOptions(
            options, "cat",
            {"key", "key-hex", "no-seal-check", "board", "quiet", "password-file", "password-fd"}))
        return CLI_USAGE;
    if (options.operands.empty())
        return UsageError("Keine Datei angegeben.");
    CryptRun run;
    if (int r = StartRun(context, run))
        return r;
    const bool checkSeal = !options.Has("no-seal-check");
    const bool quiet = options.Has("quiet");
    int status = 0;
    for (const std::string &arg : options.operands) {
        const std::string path = FullPath(arg);
        // Messages go to standard error, so the plain text on standard output stays free of them
        // even when some files fail.
        const int r =
            DecryptOneFileTo(path, run.key.data(), checkSeal, run.request.cipher, STDOUT_FILENO);
        if (r == CRYPT_OK)
            continue;
        // A seal question is never asked here: the file is simply not shown.
        if (!quiet && (r == CRYPT_SEAL_MISMATCH || r == CRYPT_NO_SEAL))
            PrintSealAnswer(r, path, false);
        else if (!quiet)
            PrintResultMessage(r, path);
        // The first failure decides the exit status; later files are still shown.
        if (status == 0)
            status = r;
    }
    return status;
}

namespace {

// Reads the header of one file for inspect: 0 or a result code.
int ReadHeaderOf(const std::string &path, CRYPTHEADER &header) {
    // The type is checked before opening, and again on the open descriptor, because the path may
    // lead to something else by then.
    struct stat st;
    if (dos::Fs().Lstat(path.c_str(), &st) != 0)
        return CRYPT_READ_ERROR;
    // With this code PrintResultMessage adds a line with the reason, for example that the path is
    // a folder or a symbolic link.
    if (!S_ISREG(st.st_mode))
        return CRYPT_TEMP_NAME;
    // O_NOFOLLOW makes the open fail if a link has taken the file's place since the Lstat, and
    // O_NONBLOCK keeps it from hanging on a FIFO without a writer.
    int fd = dos::Fs().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0)
        return CRYPT_READ_ERROR;
    dos::ScopedFd file(fd);
    // This also refreshes st, so the length passed on below belongs to the file that was opened.
    if (dos::Fs().Fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return CRYPT_READ_ERROR;
    std::uint8_t head[CRYPT_HEADER_SIZE];
    // got may be smaller than the header when the file is short; the count is passed on for
    // ReadCryptHeaderBytes to judge.
    ssize_t got = dos::ReadFull(file.Get(), head, sizeof head);
    if (got < 0)
        return CRYPT_READ_ERROR;
    return ReadCryptHeaderBytes(head, static_cast<std::size_t>(got),
                                static_cast<std::uint64_t>(st.st_size), header);
}

} // namespace

// Needs neither key nor password, hence the empty list of allowed options: --dir, --help and
// --version are the only ones accepted.
int RunInspect(CliContext &context) {
    const ParsedOptions &options = context.options;
    if (!CheckOptions(options, "inspect", {}))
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
        // The version is tested first, as a version 0 header has no seal to speak of whatever
        // sealFlag holds.
        const char *seal = header.version == 0 ? "nein (Version 0 kennt kein Dateisiegel)"
                           : header.sealFlag == CRYPT_FLAG_SET ? "ja"
                                                               : "nein";
        std::printf("%s\n  Version:        %u\n  Klartextlänge:  %u Bytes\n  Dateisiegel:    %s\n",
                    ShownPath(path).c_str(), header.version, header.plainLength, seal);
        // The attribute byte is shown only when its marker is set; otherwise it is reported as not
        // stored.
        if (header.attrMarker == CRYPT_FLAG_SET)
            std::printf("  Attribute:      %02X\n", header.attributes);
        else
            std::printf("  Attribute:      keine gespeichert\n");
    }
    return status;
}
