#include "app/filecrypt/batch_run.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <signal.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/cipher/cipher_select.h"

#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/file_replace.h"
#include "app/logfile/logfile.h"
#include "platform/dos/file_io.h"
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

// Where the engine's calls for a file are made: at once on the run's thread, or taken
// from the worker that ran ahead with the file.
class FileEngine {
  public:
    virtual ~FileEngine() = default;
    // EncryptOneFile or DecryptOneFile for file index; a seal question it asks is
    // answered by Finish, or at once on the worker when the answer was given before.
    virtual int Run(std::size_t index) = 0;
    virtual int Finish(std::size_t index, bool decryptAnyway) = 0;
};

// Runs the engine call of a file; with a given answer, a seal question is finished at
// once. code and finish are the two outcomes. With staged, a file that gets as far as
// its replacement is left there for ReplaceGroup.
void RunEngine(const BatchRequest &request, std::size_t index, int &code, int &finish,
               std::optional<Replacement> *staged = nullptr) {
    const std::string &path = request.paths[index];
    const std::uint8_t *key = request.keyValue;
    finish = CRYPT_OK;
    if (request.mode == BatchMode::Encrypt) {
        code = staged ? EncryptOneFileStaged(path, key, request.seal, request.cipher, *staged)
                      : EncryptOneFile(path, key, request.seal, request.cipher);
        return;
    }
    code = staged ? DecryptOneFileStaged(path, key, request.seal, request.cipher, *staged)
                  : DecryptOneFile(path, key, request.seal, request.cipher);
    if (request.sealAnswer && IsSealQuestion(code))
        finish = FinishSealQuestion(path, key, *request.sealAnswer == SealAnswer::Decrypt);
}

class EngineHere : public FileEngine {
  public:
    explicit EngineHere(const BatchRequest &request) : request_(request) {}
    int Run(std::size_t index) override {
        RunEngine(request_, index, code_, finish_);
        return code_;
    }
    int Finish(std::size_t index, bool decryptAnyway) override {
        if (request_.sealAnswer)
            return finish_;
        return FinishSealQuestion(request_.paths[index], request_.keyValue, decryptAnyway);
    }

  private:
    const BatchRequest &request_;
    int code_ = CRYPT_OK;
    int finish_ = CRYPT_OK;
};

// The most files replaced together, and the largest file that waits for a group: the
// replacement of a larger one is its own data's writes, which its worker makes at once
// beside the others.
constexpr std::size_t kGroupLimit = 64;
constexpr off_t kGroupedSize = 1 << 20;

// Workers that take the files in order, jobs at a time, and run them ahead of the one the
// run reports: a large file to its end, a small one up to its replacement. The run's
// thread replaces the small file it comes to together with the finished small ones that
// follow it in the same folder (up to kGroupLimit), so that a folder full of small files
// is synced a few times a group instead of four times a file. A seal question without a
// given answer waits on its worker for Finish; it, and every file that is not waiting
// for its replacement, ends a group.
class EngineAhead : public FileEngine {
  public:
    EngineAhead(const BatchRequest &request, std::size_t jobs)
        : request_(request), slots_(request.paths.size()), earlier_(slots_.size(), kNone),
          window_(std::max(jobs, kGroupLimit)) {
        std::unordered_map<std::string, std::size_t> last;
        for (std::size_t i = 0; i < request.paths.size(); ++i) {
            auto [at, fresh] = last.try_emplace(request.paths[i], i);
            if (!fresh) {
                earlier_[i] = at->second;
                at->second = i;
            }
        }
        try {
            for (std::size_t i = 0; i < jobs; ++i)
                workers_.emplace_back(&EngineAhead::Work, this);
        } catch (const std::system_error &) {
            // Fewer threads than asked for; at least the run's own below.
        }
    }
    ~EngineAhead() override {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
            abandon_ = true;
        }
        changed_.notify_all();
        for (std::thread &t : workers_)
            t.join();
    }
    EngineAhead(const EngineAhead &) = delete;
    EngineAhead &operator=(const EngineAhead &) = delete;

    bool Started() const { return !workers_.empty(); }

    // No file is taken any more; questions still waiting keep their files.
    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
    }
    // The files a worker has taken; after Stop, no more are.
    std::size_t Taken() {
        const std::lock_guard lock(mutex_);
        return next_;
    }

    int Run(std::size_t index) override {
        std::unique_lock lock(mutex_);
        reported_ = index;
        changed_.notify_all();
        changed_.wait(lock, [&] { return slots_[index].ran; });
        if (slots_[index].staged)
            ReplaceGroupFrom(index, lock);
        return slots_[index].code;
    }
    int Finish(std::size_t index, bool decryptAnyway) override {
        std::unique_lock lock(mutex_);
        Slot &slot = slots_[index];
        slot.decryptAnyway = decryptAnyway;
        slot.answered = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return slot.finished; });
        return slot.finish;
    }

  private:
    struct Slot {
        bool ran = false;      // code is there
        bool answered = false; // decryptAnyway is there
        bool finished = false; // finish is there
        bool decryptAnyway = false;
        bool settled = false; // the file is as the run leaves it, and no longer held
        int code = CRYPT_OK;
        int finish = CRYPT_OK;
        std::optional<Replacement> staged; // the file waits for its replacement
    };

    // Replaces the file index and the finished files after it in its folder, with the
    // lock held on entry and on return, and puts their outcomes into their codes.
    void ReplaceGroupFrom(std::size_t index, std::unique_lock<std::mutex> &lock) {
        const std::string folder = dos::DirectoryOf(request_.paths[index]);
        std::vector<Replacement> group;
        for (std::size_t i = index; i < slots_.size() && group.size() < kGroupLimit; ++i) {
            Slot &slot = slots_[i];
            if (!slot.ran || !slot.staged || dos::DirectoryOf(request_.paths[i]) != folder)
                break;
            group.push_back(std::move(*slot.staged));
            slot.staged.reset();
        }
        lock.unlock();
        std::vector<Replacement *> members;
        for (Replacement &r : group)
            members.push_back(&r);
        std::vector<int> outcomes(group.size(), CRYPT_OK);
        ReplaceGroup(members, outcomes);
        group.clear();
        lock.lock();
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            if (outcomes[i] != CRYPT_OK)
                slots_[index + i].code = outcomes[i];
            slots_[index + i].settled = true;
        }
        changed_.notify_all();
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                return stop_ || next_ >= slots_.size() || next_ < reported_ + window_;
            });
            if (stop_ || next_ >= slots_.size())
                return;
            const std::size_t index = next_++;
            Slot &slot = slots_[index];
            // A file named again waits until the run is done with it, and then finds it
            // as a run one file after another would.
            const std::size_t before = earlier_[index];
            changed_.wait(lock,
                          [&] { return before == kNone || slots_[before].settled || abandon_; });
            if (abandon_)
                return;
            lock.unlock();
            int code, finish;
            std::optional<Replacement> staged;
            RunEngine(request_, index, code, finish, &staged);
            if (staged && staged->read.st_size > kGroupedSize) {
                Replacement &r = *staged;
                if (int replaced =
                        ReplaceWithOutput(r.path, r.input.Get(), r.read, r.output, r.wipeOld))
                    code = replaced;
                staged.reset();
            }
            const bool asks =
                request_.mode == BatchMode::Decrypt && IsSealQuestion(code) && !request_.sealAnswer;
            lock.lock();
            slot.code = code;
            slot.finish = finish;
            slot.staged = std::move(staged);
            slot.ran = true;
            changed_.notify_all();
            if (asks) {
                changed_.wait(lock, [&] { return slot.answered || abandon_; });
                const bool anyway = slot.answered && slot.decryptAnyway;
                lock.unlock();
                finish = FinishSealQuestion(request_.paths[index], request_.keyValue, anyway);
                lock.lock();
                slot.finish = finish;
            }
            slot.finished = true;
            slot.settled = !slot.staged;
            changed_.notify_all();
        }
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const BatchRequest &request_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> earlier_; // the last file of the same path before, or kNone
    const std::size_t window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t reported_ = 0;
    bool stop_ = false;
    bool abandon_ = false; // questions no answer will come for keep their files
    std::vector<std::thread> workers_;
};

// Whether an interrupt the run holds has come.
bool InterruptWaiting() {
    sigset_t pending;
    if (sigpending(&pending) != 0)
        return false;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        if (sigismember(&pending, sig) == 1)
            return true;
    return false;
}

class Batch {
  public:
    Batch(const BatchRequest &request, BatchFront &front)
        : request_(request), front_(front), logging_(request.logging) {}

    BatchResult Run() {
        const bool ahead =
            request_.jobs > 1 && request_.paths.size() > 1 && request_.cipher == CIPHER_SOFTWARE &&
            (request_.mode == BatchMode::Encrypt || request_.mode == BatchMode::Decrypt);
        if (ahead) {
            // Held before the workers start, so that they hold interrupts too.
            const dos::SignalHold hold;
            EngineAhead engine(request_, request_.jobs);
            if (engine.Started())
                return RunFiles(engine, &engine);
        }
        EngineHere engine(request_);
        const ProgressScope progress([this](std::uint64_t done, std::uint64_t total) {
            if (front_.FileProgress(done, total))
                stopAfterFile_ = true;
        });
        return RunFiles(engine, nullptr);
    }

  private:
    BatchResult RunFiles(FileEngine &engine, EngineAhead *ahead) {
        std::size_t count = request_.paths.size();
        bool frontEnded = false;
        engine_ = &engine;
        for (std::size_t i = 0; i < count && !result_.ended; ++i) {
            const std::string &path = request_.paths[i];
            front_.FileBegins(path, i, count);
            const int outcome = RunFile(i);
            ++result_.handled;
            if (outcome != CRYPT_OK && result_.firstNotDone == CRYPT_OK)
                result_.firstNotDone = outcome;
            front_.FileEnds(path, outcome);
            if (stopAfterFile_)
                result_.ended = true;
            if (ahead && (result_.ended || InterruptWaiting())) {
                // The files begun are finished and reported; none is begun after them.
                ahead->Stop();
                count = ahead->Taken();
                frontEnded = frontEnded || result_.ended;
                result_.ended = false;
            }
        }
        result_.ended = result_.ended || frontEnded;
        return result_;
    }

  private:
    int RunFile(std::size_t index) {
        const std::string &path = request_.paths[index];
        const std::uint8_t *key = request_.keyValue;
        switch (request_.mode) {
        case BatchMode::Encrypt: {
            int r;
            {
                // An interrupt that came while the file was done waits for its line.
                const dos::SignalHold hold;
                r = engine_->Run(index);
                if (r == CRYPT_OK)
                    WriteLog(EncryptedLogLine(request_.keyName, path));
            }
            ReportLogFailure();
            return r == CRYPT_OK ? r : Report(r, path);
        }
        case BatchMode::Decrypt:
            return Decrypt(index);
        case BatchMode::CheckForEncrypt:
        case BatchMode::CheckForDecrypt: {
            const bool forDecrypt = request_.mode == BatchMode::CheckForDecrypt;
            const int r = CheckOneFile(path, key, forDecrypt, request_.cipher);
            return r == CRYPT_OK ? r : Report(r, path);
        }
        }
        return CRYPT_OK;
    }

    int Decrypt(std::size_t index) {
        const std::string &path = request_.paths[index];
        const std::optional<SealAnswer> given = request_.sealAnswer;
        int r, finish = CRYPT_OK;
        {
            // An interrupt waits for the file's log line and, with the answer known, for
            // the answer to its seal question. Reporting is not held up.
            const dos::SignalHold hold;
            r = engine_->Run(index);
            if (given && IsSealQuestion(r))
                finish = engine_->Finish(index, *given == SealAnswer::Decrypt);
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
            finish = engine_->Finish(index, answer == SealAnswer::Decrypt);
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
    FileEngine *engine_ = nullptr;
    bool logging_;
    bool logFailed_ = false;
    bool stopAfterFile_ = false;
    BatchResult result_;
};

} // namespace

BatchResult RunBatch(const BatchRequest &request, BatchFront &front) {
    return Batch(request, front).Run();
}
