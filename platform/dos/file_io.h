// Whole reads and writes over dos::Fs(), a descriptor that closes itself, and the
// directory fsync that makes a rename durable. WriteAll never returns after writing
// only part of its bytes without saying so.
#ifndef VELM_PLATFORM_DOS_FILE_IO_H
#define VELM_PLATFORM_DOS_FILE_IO_H

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace dos {

// Writes all n bytes, looping over short writes and EINTR. 0, or -1 with errno
// (ENOSPC when the file system took none of the rest of the bytes).
int WriteAll(int fd, const void *buf, std::size_t n);

// Reads until n bytes arrived or the file ends. The count read, or -1 with errno.
ssize_t ReadFull(int fd, void *buf, std::size_t n);

// The directory part of a path, with its trailing '/': "/a/b.txt" gives "/a/",
// "b.txt" gives "./".
std::string DirectoryOf(const std::string &path);

// fsyncs the directory that holds path. 0, or -1 with errno.
int FsyncDirectoryOf(const std::string &path);

// Owns one descriptor; Close() reports the result of close, the destructor ignores it.
class ScopedFd {
  public:
    ScopedFd() = default;
    explicit ScopedFd(int fd) : fd_(fd) {}
    ScopedFd(ScopedFd &&o) noexcept : fd_(o.Release()) {}
    ScopedFd &operator=(ScopedFd &&o) noexcept;
    ScopedFd(const ScopedFd &) = delete;
    ScopedFd &operator=(const ScopedFd &) = delete;
    ~ScopedFd();

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now: 0, or -1 with errno. The descriptor is gone either way.
    int Close();

  private:
    int fd_ = -1;
};

} // namespace dos

#endif
