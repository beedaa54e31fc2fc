#include "cli/crypt_commands.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "app/filecrypt/cipher_select.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/logfile.h"
#include "app/filecrypt/result_codes.h"
#include "boardlib/quadrel.h"
#include "cli/board_start.h"
#include "cli/cli_key.h"
#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "cli/progress_bar.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
#include "platform/dos/signal_hold.h"

namespace {

// One run over the files of a crypt command: its options, key, cipher and log.
struct CryptRun {
    ParsedOptions options;
    SecretBytes<8> key;
    std::string keyName; // Windows-1252, for the log
    std::uint16_t cipher = CIPHER_SOFTWARE;
    bool logging = true;
    int status = 0; // the code of the first file not done

    ~CryptRun() {
        if (cipher == CIPHER_BOARD)
            RELEASEQUADREL();
    }
    void NotDone(int code) {
        if (status == 0)
            status = code;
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

std::uint64_t LengthOf(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
               ? static_cast<std::uint64_t>(st.st_size)
               : 0;
}

void Log(CliContext &context, CryptRun &run, const std::string &line) {
    if (!run.logging || context.config == nullptr)
        return;
    if (WriteLogLine(*context.config, line) == CRYPT_LOG_ERROR) {
        PrintResultMessage(CRYPT_LOG_ERROR, "");
        run.logging = false;
    }
}

// Options, key and cipher of a crypt command. 0 or the exit status of a failure.
int StartRun(CliContext &context, std::initializer_list<std::string_view> flags,
             std::initializer_list<std::string_view> settings, CryptRun &run) {
    if (!ParseOptions(context.args, flags, settings, run.options))
        return CLI_USAGE;
    if (run.options.operands.empty())
        return UsageError("Keine Datei angegeben.");
    if (int r = TakeRunKey(context, run.options, run.key, run.keyName))
        return r;
    if (run.options.Has("board")) {
        if (int r = StartBoardForRun(context.programDirectory))
            return r;
        run.cipher = CIPHER_BOARD;
    }
    return 0;
}

template <typename Each> int ForEachFile(CryptRun &run, Each each) {
    SetCryptProgress(ProgressBarUpdate);
    for (const std::string &arg : run.options.operands) {
        const std::string path = FullPath(arg);
        ProgressBarBegin(path, LengthOf(path));
        int r = each(path);
        ProgressBarEnd();
        if (r != CRYPT_OK)
            run.NotDone(r);
    }
    SetCryptProgress(nullptr);
    return run.status;
}

} // namespace

int RunEncrypt(CliContext &context) {
    CryptRun run;
    if (int r = StartRun(context, {"seal", "board"}, {"key", "key-hex"}, run))
        return r;
    const bool seal = run.options.Has("seal");
    return ForEachFile(run, [&](const std::string &path) {
        // An interrupt that came while the file was done waits for its log line.
        int r;
        {
            dos::SignalHold hold;
            r = EncryptOneFile(path, run.key.data(), seal, run.cipher);
            if (r == CRYPT_OK)
                Log(context, run, EncryptedLogLine(run.keyName, path));
        }
        if (r != CRYPT_OK)
            PrintResultMessage(r, path);
        return r;
    });
}

int RunDecrypt(CliContext &context) {
    CryptRun run;
    if (int r =
            StartRun(context, {"no-seal-check", "board"}, {"key", "key-hex", "on-seal-error"}, run))
        return r;
    const std::string onSealError =
        run.options.Has("on-seal-error") ? run.options.Value("on-seal-error") : "keep";
    if (onSealError != "keep" && onSealError != "decrypt")
        return UsageError("--on-seal-error= erwartet keep oder decrypt.");
    const bool checkSeal = !run.options.Has("no-seal-check");
    return ForEachFile(run, [&](const std::string &path) {
        // A seal question is answered at once from --on-seal-error, and the log line of
        // the file follows: an interrupt waits for both, and nothing that reports (a
        // closed standard error) comes in between. Reporting itself is not held up.
        int r, finish = CRYPT_OK;
        bool question;
        {
            dos::SignalHold hold;
            r = DecryptOneFile(path, run.key.data(), checkSeal, run.cipher);
            question = r == CRYPT_SEAL_MISMATCH || r == CRYPT_NO_SEAL;
            if (question)
                finish = FinishSealQuestion(path, run.key.data(), onSealError == "decrypt");
            if (r == CRYPT_OK)
                Log(context, run, DecryptedLogLine(run.keyName, path));
            else if (r == CRYPT_SEAL_MISMATCH)
                Log(context, run, SealErrorLogLine(run.keyName, path));
        }
        if (r == CRYPT_OK)
            return r;
        PrintResultMessage(r, path);
        if (!question)
            return r;
        if (onSealError == "keep") {
            std::fprintf(stderr, "Die verschlüsselte Datei wurde behalten.\n");
            return r;
        }
        if (finish != CRYPT_OK) {
            PrintResultMessage(finish, path);
            return finish;
        }
        std::fprintf(stderr, "Die Datei wurde trotzdem entschlüsselt.\n");
        return CRYPT_OK;
    });
}

int RunCheck(CliContext &context) {
    CryptRun run;
    if (int r = StartRun(context, {"board"}, {"key", "key-hex", "for"}, run))
        return r;
    const std::string what = run.options.Value("for");
    if (what != "encrypt" && what != "decrypt")
        return UsageError("check braucht --for=encrypt oder --for=decrypt.");
    return ForEachFile(run, [&](const std::string &path) {
        int r = CheckOneFile(path, run.key.data(), what == "decrypt", run.cipher);
        if (r != CRYPT_OK)
            PrintResultMessage(r, path);
        return r;
    });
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
                    path.c_str(), header.version, header.plainLength, seal);
        if (header.attrMarker == CRYPT_FLAG_SET)
            std::printf("  Attribute:      %02X\n", header.attributes);
        else
            std::printf("  Attribute:      keine gespeichert\n");
    }
    return status;
}
