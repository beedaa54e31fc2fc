// One writer at a time for the files of a folder: an exclusive flock on a lock file there,
// held while a program reads, checks and replaces them. Taking it again in the same process
// while it is held nests, so an operation may hold it around a write that takes it too.
#ifndef VELM_PLATFORM_DOS_FILE_LOCK_H
#define VELM_PLATFORM_DOS_FILE_LOCK_H

#include <string>
#include <utility>

namespace dos {

class ExclusiveLock {
  public:
    // Waits until the lock on lockPath is had (the file is made when missing).
    explicit ExclusiveLock(const std::string &lockPath);
    ~ExclusiveLock();
    ExclusiveLock(ExclusiveLock &&other) noexcept
        : path_(std::move(other.path_)), held_(other.held_) {
        other.held_ = false;
    }
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(ExclusiveLock &&) = delete;

    // False when the lock file could not be opened or locked (errno says why); whoever
    // needs the lock then writes nothing.
    bool Held() const { return held_; }

  private:
    std::string path_;
    bool held_ = false;
};

} // namespace dos

#endif
