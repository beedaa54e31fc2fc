// The batch run as velmcrypt shows it: result messages with their paths on standard
// error, the seal answers of --on-seal-error, with -v a line for every file done, with
// -q nothing at all, and the progress line on a terminal. It never ends a run early:
// every file is tried.
#ifndef VELM_CLI_BATCH_FRONT_H
#define VELM_CLI_BATCH_FRONT_H

#include "app/filecrypt/batch_run.h"

enum class Verbosity { Quiet, Problems, EveryFile };

class CliBatchFront : public BatchFront {
  public:
    // doneWord names what a file done went through ("verschlüsselt").
    CliBatchFront(Verbosity verbosity, const char *doneWord)
        : verbosity_(verbosity), doneWord_(doneWord) {}

    void FileBegins(const std::string &path, std::size_t index, std::size_t count) override;
    bool FileProgress(std::uint64_t done, std::uint64_t total) override;
    void FileEnds(const std::string &path, int outcome) override;
    bool ReportResult(int code, const std::string &path) override;
    SealAnswer AskSeal(int code, const std::string &path) override;
    void SealAnswered(int code, const std::string &path, SealAnswer answer) override;
    void DecryptedAnyway(const std::string &path) override;
    void LogFailed() override;

    // Whether a log line could not be written this run (the run still did every file).
    bool LogHasFailed() const { return logFailed_; }

  private:
    Verbosity verbosity_;
    const char *doneWord_;
    bool logFailed_ = false;
};

#endif
