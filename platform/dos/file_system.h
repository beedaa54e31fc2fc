// The one door to the file system. The engine, the key file and the settings file
// reach files only through dos::Fs(), so that a test can put a FaultFileSystem in
// front of the real one and make any single call fail. Every call keeps the POSIX
// contract: a result of -1 leaves the reason in errno.
#ifndef VELM_PLATFORM_DOS_FILE_SYSTEM_H
#define VELM_PLATFORM_DOS_FILE_SYSTEM_H

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>

namespace dos {

// The kinds of call, as a test double counts and fails them.
enum class FileOp {
    Open,     // open
    Read,     // read
    Write,    // write
    Seek,     // lseek
    Fsync,    // fsync
    Close,    // close
    Rename,   // rename, and the exchange of two names
    Unlink,   // unlink
    Chmod,    // chmod, fchmod
    Chown,    // fchown
    Stat,     // fstat, lstat, fstatvfs
    SetTimes, // futimens
    Link,     // link, and giving an open unnamed file a name
    Truncate, // ftruncate
    Lock,     // flock
    Xattr,    // flistxattr, fgetxattr, fsetxattr
};
inline constexpr int kFileOpCount = 16;

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual int Open(const char *path, int flags, mode_t mode) = 0;
    virtual ssize_t Read(int fd, void *buf, std::size_t n) = 0;
    virtual ssize_t Write(int fd, const void *buf, std::size_t n) = 0;
    virtual off_t Seek(int fd, off_t offset, int whence) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const char *from, const char *to) = 0;
    // Swaps the two names in one step (renameat2 RENAME_EXCHANGE). Fails with
    // EINVAL or ENOSYS where the file system cannot do it.
    virtual int Exchange(const char *a, const char *b) = 0;
    virtual int Unlink(const char *path) = 0;
    virtual int Chmod(const char *path, mode_t mode) = 0;
    virtual int Fchmod(int fd, mode_t mode) = 0;
    virtual int Fchown(int fd, uid_t uid, gid_t gid) = 0;
    virtual int Fstat(int fd, struct stat *st) = 0;
    virtual int Lstat(const char *path, struct stat *st) = 0;
    virtual int Fstatvfs(int fd, struct statvfs *st) = 0;
    virtual int Futimens(int fd, const struct timespec times[2]) = 0;
    virtual int Link(const char *from, const char *to) = 0;
    // Gives the file open on fd (an unnamed O_TMPFILE file) the name to; EEXIST when
    // the name is taken.
    virtual int LinkOpenFile(int fd, const char *to) = 0;
    virtual int Ftruncate(int fd, off_t length) = 0;
    // Starts writing length bytes from offset of fd to the disk without waiting for them
    // (sync_file_range); a hint that promises nothing, and no fsync.
    virtual int StartWriteback(int fd, off_t offset, off_t length) = 0;
    // flock(2); with LOCK_NB, EWOULDBLOCK when another open file holds the lock.
    virtual int Flock(int fd, int operation) = 0;
    virtual ssize_t Flistxattr(int fd, char *list, std::size_t size) = 0;
    virtual ssize_t Fgetxattr(int fd, const char *name, void *value, std::size_t size) = 0;
    virtual int Fsetxattr(int fd, const char *name, const void *value, std::size_t size) = 0;
};

// The file system in use: the real one unless a test installed another.
FileSystem &Fs();

// The real file system; calls retry on EINTR where POSIX allows it.
FileSystem &RealFs();

// Installs fs as the one in use (nullptr: the real one again). For tests.
void SetFs(FileSystem *fs);

} // namespace dos

#endif
