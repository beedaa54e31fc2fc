// The batch run as velmcrypt shows it: result messages with their paths on standard
// error, the seal answers of --on-seal-error, and a progress bar for large files on a
// terminal. It never ends a run early: every file is tried.
#ifndef VELM_CLI_BATCH_FRONT_H
#define VELM_CLI_BATCH_FRONT_H

#include "app/filecrypt/batch_run.h"

class CliBatchFront : public BatchFront {
  public:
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
    bool logFailed_ = false;
};

#endif
