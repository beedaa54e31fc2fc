#include "app/filecrypt/batch_run.h"

#include <optional>
#include <utility>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/logfile/logfile.h"
#include "platform/dos/signal_hold.h"

namespace {

bool IsSealQuestion(int code) {
    return code == CRYPT_SEAL_MISMATCH || code == CRYPT_NO_SEAL;
}

// The engine reports to the run in hand for as long as the run lasts.
class ProgressScope {
  public:
    explicit ProgressScope(CryptProgress progress) { SetCryptProgress(std::move(progress)); }
    ~ProgressScope() { SetCryptProgress(nullptr); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;
};

class Batch {
  public:
    Batch(const BatchRequest &request, BatchFront &front)
        : request_(request), front_(front), logging_(request.logging) {}

    BatchResult Run() {
        const ProgressScope progress([this](std::uint64_t done, std::uint64_t total) {
            if (front_.FileProgress(done, total))
                stopAfterFile_ = true;
        });
        const std::size_t count = request_.paths.size();
        for (std::size_t i = 0; i < count && !result_.ended; ++i) {
            const std::string &path = request_.paths[i];
            front_.FileBegins(path, i, count);
            const int outcome = RunFile(path);
            ++result_.handled;
            if (outcome != CRYPT_OK && result_.firstNotDone == CRYPT_OK)
                result_.firstNotDone = outcome;
            front_.FileEnds(path, outcome);
            if (stopAfterFile_)
                result_.ended = true;
        }
        return result_;
    }

  private:
    int RunFile(const std::string &path) {
        const std::uint8_t *key = request_.keyValue;
        switch (request_.mode) {
        case BatchMode::Encrypt: {
            int r;
            {
                // An interrupt that came while the file was done waits for its line.
                const dos::SignalHold hold;
                r = EncryptOneFile(path, key, request_.seal, request_.cipher);
                if (r == CRYPT_OK)
                    WriteLog(EncryptedLogLine(request_.keyName, path));
            }
            ReportLogFailure();
            return r == CRYPT_OK ? r : Report(r, path);
        }
        case BatchMode::Decrypt:
            return Decrypt(path);
        case BatchMode::CheckForEncrypt:
        case BatchMode::CheckForDecrypt: {
            const bool forDecrypt = request_.mode == BatchMode::CheckForDecrypt;
            const int r = CheckOneFile(path, key, forDecrypt, request_.cipher);
            return r == CRYPT_OK ? r : Report(r, path);
        }
        }
        return CRYPT_OK;
    }

    int Decrypt(const std::string &path) {
        const std::uint8_t *key = request_.keyValue;
        const std::optional<SealAnswer> given = request_.sealAnswer;
        int r, finish = CRYPT_OK;
        {
            // An interrupt waits for the file's log line and, with the answer known, for
            // the answer to its seal question. Reporting is not held up.
            const dos::SignalHold hold;
            r = DecryptOneFile(path, key, request_.seal, request_.cipher);
            if (given && IsSealQuestion(r))
                finish = FinishSealQuestion(path, key, *given == SealAnswer::Decrypt);
            if (r == CRYPT_OK)
                WriteLog(DecryptedLogLine(request_.keyName, path));
            else if (r == CRYPT_SEAL_MISMATCH)
                WriteLog(SealErrorLogLine(request_.keyName, path));
        }
        ReportLogFailure();
        if (r == CRYPT_OK)
            return r;
        if (!IsSealQuestion(r))
            return Report(r, path);

        SealAnswer answer;
        if (given) {
            answer = *given;
            front_.SealAnswered(r, path, answer);
        } else {
            answer = front_.AskSeal(r, path);
            finish = FinishSealQuestion(path, key, answer == SealAnswer::Decrypt);
        }
        if (answer == SealAnswer::Keep)
            return r;
        if (finish != CRYPT_OK)
            return Report(finish, path);
        front_.DecryptedAnyway(path);
        return CRYPT_OK;
    }

    int Report(int code, const std::string &path) {
        if (!front_.ReportResult(code, path))
            result_.ended = true;
        return code;
    }

    // After the first line that fails, the run writes no more. The front end hears of
    // the failure through ReportLogFailure, once interrupts are no longer held.
    void WriteLog(const std::string &line) {
        if (logging_ && WriteLogLine(request_.logPath, true, line) == CRYPT_LOG_ERROR) {
            logging_ = false;
            logFailed_ = true;
        }
    }
    void ReportLogFailure() {
        if (logFailed_)
            front_.LogFailed();
        logFailed_ = false;
    }

    const BatchRequest &request_;
    BatchFront &front_;
    bool logging_;
    bool logFailed_ = false;
    bool stopAfterFile_ = false;
    BatchResult result_;
};

} // namespace

BatchResult RunBatch(const BatchRequest &request, BatchFront &front) {
    return Batch(request, front).Run();
}
