// A long output put on the disk while it is written: the disk writes of every few MiB
// are started at once, and a thread of its own fsyncs the output a span behind the
// writer, so that the fsync that completes the output finds little left to do, also on
// a disk whose own cache would otherwise take it all and write it out only then. An
// output shorter than one span starts no thread; a pipe or terminal is left alone, and
// so is a file that is not the engine's own (only its writes are started early).
#ifndef VELM_APP_FILECRYPT_EARLY_WRITEBACK_H
#define VELM_APP_FILECRYPT_EARLY_WRITEBACK_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

class EarlyWriteback {
  public:
    // fd is written from offset start on; sync: it is the engine's own output.
    EarlyWriteback(int fd, std::uint64_t start, bool sync = true)
        : fd_(fd), written_(start), from_(start), sync_(sync) {}
    ~EarlyWriteback() { Finish(); }
    EarlyWriteback(const EarlyWriteback &) = delete;
    EarlyWriteback &operator=(const EarlyWriteback &) = delete;

    // n more bytes were written.
    void Wrote(std::size_t n);
    // Waits for the fsync under way. False when one failed: the output may then not be
    // on the disk whatever a later fsync of the same descriptor says, since the error
    // is reported only once.
    bool Finish();

  private:
    void Sync();

    static constexpr std::uint64_t kSpan = 8u << 20;
    const int fd_;
    std::uint64_t written_;
    std::uint64_t from_;
    bool sync_; // the engine's own regular file, its thread started or still to come
    std::thread syncer_;
    std::mutex mutex_;
    std::condition_variable wanted_;
    bool due_ = false;  // another fsync is asked for
    bool done_ = false; // no more will be
    bool failed_ = false;
};

#endif
