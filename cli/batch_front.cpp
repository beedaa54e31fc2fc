/*
 * Turns the callbacks of a batch run into messages on standard error and a progress bar, as far as
 * the verbosity allows. Quiet suppresses output only; return values and the log failure flag stay
 * the same. Where ProgressClear is called, it comes before the message, so the text does not run
 * into the bar.
 */
#include "cli/batch_front.h"

#include <cstdio>
#include <sys/stat.h>

#include "app/cipher/result_codes.h"
#include "cli/cli_messages.h"
#include "cli/progress_bar.h"

namespace {

std::uint64_t LengthOf(const std::string &path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as 0, like a directory or a path that
    // cannot be read.
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
               ? static_cast<std::uint64_t>(st.st_size)
               : 0;
}

} // namespace

void CliBatchFront::FileBegins(const std::string &path, std::size_t, std::size_t) {
    if (verbosity_ != Verbosity::Quiet)
        ProgressBarBegin(path, LengthOf(path));
}

bool CliBatchFront::FileProgress(std::uint64_t done, std::uint64_t total) {
    if (verbosity_ != Verbosity::Quiet)
        ProgressBarUpdate(done, total);
    return false;
}

void CliBatchFront::FileEnds(const std::string &path, int outcome) {
    if (verbosity_ == Verbosity::Quiet)
        return;
    // A failed file gets no line here, but its bar is still ended below.
    if (outcome == 0 && verbosity_ == Verbosity::EveryFile) {
        ProgressClear();
        std::fprintf(stderr, "%s: %s\n", doneWord_, ShownPath(path).c_str());
    }
    ProgressBarEnd();
}

bool CliBatchFront::ReportResult(int code, const std::string &path) {
    if (verbosity_ != Verbosity::Quiet) {
        ProgressClear();
        PrintResultMessage(code, path);
    }
    return true;
}

// Every decryption that can ask has its answer given before the run.
SealAnswer CliBatchFront::AskSeal(int, const std::string &) {
    return SealAnswer::Keep;
}

void CliBatchFront::SealAnswered(int code, const std::string &path, SealAnswer answer) {
    if (verbosity_ != Verbosity::Quiet) {
        ProgressClear();
        PrintSealAnswer(code, path, answer == SealAnswer::Keep);
    }
}

void CliBatchFront::DecryptedAnyway(const std::string &) {
    if (verbosity_ != Verbosity::Quiet)
        std::fprintf(stderr, "Die Datei wurde trotzdem entschlüsselt (--on-seal-error=decrypt).\n");
}

void CliBatchFront::LogFailed() {
    // Set before the verbosity test, so LogHasFailed also tells the truth after a quiet run.
    logFailed_ = true;
    if (verbosity_ != Verbosity::Quiet) {
        ProgressClear();
        PrintResultMessage(CRYPT_LOG_ERROR, "");
    }
}
