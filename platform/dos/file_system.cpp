#include "platform/dos/file_system.h"

#include <cerrno>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace dos {
namespace {

template <typename F> auto RetryOnEintr(F call) {
    decltype(call()) r;
    do {
        r = call();
    } while (r == -1 && errno == EINTR);
    return r;
}

class RealFileSystem final : public FileSystem {
  public:
    int Open(const char *path, int flags, mode_t mode) override {
        return RetryOnEintr([&] { return ::open(path, flags | O_CLOEXEC, mode); });
    }
    ssize_t Read(int fd, void *buf, std::size_t n) override {
        return RetryOnEintr([&] { return ::read(fd, buf, n); });
    }
    ssize_t Write(int fd, const void *buf, std::size_t n) override {
        return RetryOnEintr([&] { return ::write(fd, buf, n); });
    }
    off_t Seek(int fd, off_t offset, int whence) override { return ::lseek(fd, offset, whence); }
    int Fsync(int fd) override {
        return RetryOnEintr([&] { return ::fsync(fd); });
    }
    // close is not retried: on Linux the descriptor is gone even after EINTR.
    int Close(int fd) override { return ::close(fd); }
    int Rename(const char *from, const char *to) override { return ::rename(from, to); }
    int Exchange(const char *a, const char *b) override {
        return static_cast<int>(
            ::syscall(SYS_renameat2, AT_FDCWD, a, AT_FDCWD, b, 2 /* RENAME_EXCHANGE */));
    }
    int Unlink(const char *path) override { return ::unlink(path); }
    int Chmod(const char *path, mode_t mode) override { return ::chmod(path, mode); }
    int Fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int Fchown(int fd, uid_t uid, gid_t gid) override { return ::fchown(fd, uid, gid); }
    int Fstat(int fd, struct stat *st) override { return ::fstat(fd, st); }
    int Lstat(const char *path, struct stat *st) override { return ::lstat(path, st); }
    int Fstatvfs(int fd, struct statvfs *st) override {
        return RetryOnEintr([&] { return ::fstatvfs(fd, st); });
    }
    int Futimens(int fd, const struct timespec times[2]) override { return ::futimens(fd, times); }
    int Link(const char *from, const char *to) override { return ::link(from, to); }
    int Ftruncate(int fd, off_t length) override {
        return RetryOnEintr([&] { return ::ftruncate(fd, length); });
    }
};

RealFileSystem gReal;
FileSystem *gCurrent = &gReal;

} // namespace

FileSystem &Fs() {
    return *gCurrent;
}
FileSystem &RealFs() {
    return gReal;
}
void SetFs(FileSystem *fs) {
    gCurrent = fs ? fs : &gReal;
}

} // namespace dos
