/*
 * Passes file calls on to the Linux system calls and decides which implementation serves them. A
 * caller gets the object behind gCurrent from Fs(); that is gReal until SetFs installs another. In
 * the real one, some calls go through RetryOnEintr, while the rest run once and hand back the
 * result and errno as they came.
 */
#include "platform/dos/file_system.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dos {
namespace {

// Repeats the call while it fails with EINTR. errno is looked at only after a -1, because a
// successful call may leave an old value there. The type of r follows the call, so an ssize_t
// count is not narrowed to int.
template <typename F> auto RetryOnEintr(F call) {
    decltype(call()) r;
    do {
        r = call();
    } while (r == -1 && errno == EINTR);
    return r;
}

class RealFileSystem final : public FileSystem {
  public:
    // O_CLOEXEC is added whatever flags the caller passes, so the descriptor is not inherited
    // across an exec.
    int Open(const char *path, int flags, mode_t mode) override {
        return RetryOnEintr([&] { return ::open(path, flags | O_CLOEXEC, mode); });
    }
    ssize_t Read(int fd, void *buf, std::size_t n) override {
        return RetryOnEintr([&] { return ::read(fd, buf, n); });
    }
    // Repeating the whole request writes nothing twice, since EINTR is reported only when no byte
    // was written. A short count comes back as it is, and the caller must write the remainder.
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
    int LinkOpenFile(int fd, const char *to) override {
        // linkat with AT_EMPTY_PATH needs a privilege; the descriptor's entry under
        // /proc does not.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // The entry under /proc is a symbolic link; without AT_SYMLINK_FOLLOW the call would try
        // to link that entry instead of the open file.
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to, AT_SYMLINK_FOLLOW);
    }
    int Ftruncate(int fd, off_t length) override {
        return RetryOnEintr([&] { return ::ftruncate(fd, length); });
    }
    int StartWriteback(int fd, off_t offset, off_t length) override {
        return ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
    }
    int Flock(int fd, int operation) override {
        return RetryOnEintr([&] { return ::flock(fd, operation); });
    }
    ssize_t Flistxattr(int fd, char *list, std::size_t size) override {
        return ::flistxattr(fd, list, size);
    }
    ssize_t Fgetxattr(int fd, const char *name, void *value, std::size_t size) override {
        return ::fgetxattr(fd, name, value, size);
    }
    int Fsetxattr(int fd, const char *name, const void *value, std::size_t size) override {
        return ::fsetxattr(fd, name, value, size, 0);
    }
};

RealFileSystem gReal;
// Not owned: a file system given to SetFs must outlive its use here.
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
