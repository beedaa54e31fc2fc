/*
 * Counts the bytes written and, once a full span has gathered, starts their disk writes and asks a
 * second thread for an fsync. Requests pass through due_ and done_ under the mutex. Finish joins
 * the thread before it reads failed_, so that read needs no lock.
 */
#include "app/filecrypt/early_writeback.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/dos/file_system.h"

void EarlyWriteback::Wrote(std::size_t n) {
    written_ += n;
    if (written_ - from_ < kSpan)
        return;
    dos::FileSystem &fs = dos::Fs();
    fs.StartWriteback(fd_, static_cast<off_t>(from_), static_cast<off_t>(written_ - from_));
    from_ = written_;
    if (!sync_)
        return;
    if (!syncer_.joinable()) {
        struct stat st;
        sync_ = fs.Fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
        if (!sync_)
            return;
        try {
            syncer_ = std::thread(&EarlyWriteback::Sync, this);
        } catch (const std::system_error &) {
            // Without the thread only the writes are started early.
            sync_ = false;
            return;
        }
    }
    {
        const std::lock_guard lock(mutex_);
        // A flag, not a count: requests made during one fsync merge into a single further one.
        due_ = true;
    }
    wanted_.notify_one();
}

bool EarlyWriteback::Finish() {
    if (syncer_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wanted_.notify_one();
        syncer_.join();
    }
    return !failed_;
}

void EarlyWriteback::Sync() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wanted_.wait(lock, [&] { return due_ || done_; });
        // due_ decides before done_, so an fsync still pending when Finish is called is carried
        // out.
        if (!due_)
            return;
        due_ = false;
        // Unlocked during the fsync, so that Wrote need not wait for the disk.
        lock.unlock();
        const bool ok = dos::Fs().Fsync(fd_) == 0;
        lock.lock();
        failed_ = failed_ || !ok;
    }
}
