// A test double for dos::Fs(): forwards every call to the real file system, counts
// the calls of each kind, and makes a chosen call fail with a chosen errno or write
// only part of its bytes. Tests use it to fail each step of a file operation in turn.
// Calls may come from several threads at once; they are counted in the order they come.
#ifndef VELM_PLATFORM_DOS_FAULT_FILE_SYSTEM_H
#define VELM_PLATFORM_DOS_FAULT_FILE_SYSTEM_H

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/dos/file_system.h"

namespace dos {

class FaultFileSystem final : public FileSystem {
  public:
    // The n-th call of kind op (counted from 1 since the last Reset) fails with err;
    // with sticky, that call and every later one of the kind fail.
    void FailNth(FileOp op, int n, int err, bool sticky = false);
    // The n-th write writes at most `bytes` bytes and reports that count.
    void ShortWriteNth(int n, std::size_t bytes);
    // Runs action just before the n-th call of kind op goes to the real file system, as
    // another program changing the folder at that moment would.
    void RunBeforeNth(FileOp op, int n, std::function<void()> action);
    // Every fstatvfs reports a file system of blocks of blockSize bytes with freeBlocks
    // of them free for this user.
    void FakeFreeSpace(unsigned long blockSize, fsblkcnt_t freeBlocks);
    // Every open of an unnamed file (O_TMPFILE) fails with EOPNOTSUPP, as on a file
    // system that cannot make one.
    void RefuseUnnamedFiles() { refuseUnnamed_ = true; }
    // Forgets the counts, the planned fault and action, the faked free space and the
    // refusal of unnamed files.
    void Reset();

    int Calls(FileOp op) const {
        const std::lock_guard lock(mutex_);
        return calls_[static_cast<int>(op)];
    }
    // True once the planned fault has struck.
    bool Fired() const {
        const std::lock_guard lock(mutex_);
        return fired_;
    }

    int Open(const char *path, int flags, mode_t mode) override;
    ssize_t Read(int fd, void *buf, std::size_t n) override;
    ssize_t Write(int fd, const void *buf, std::size_t n) override;
    off_t Seek(int fd, off_t offset, int whence) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const char *from, const char *to) override;
    int Exchange(const char *a, const char *b) override;
    int Unlink(const char *path) override;
    int Chmod(const char *path, mode_t mode) override;
    int Fchmod(int fd, mode_t mode) override;
    int Fchown(int fd, uid_t uid, gid_t gid) override;
    int Fstat(int fd, struct stat *st) override;
    int Lstat(const char *path, struct stat *st) override;
    int Fstatvfs(int fd, struct statvfs *st) override;
    int Futimens(int fd, const struct timespec times[2]) override;
    int Link(const char *from, const char *to) override;
    int LinkOpenFile(int fd, const char *to) override;
    int Ftruncate(int fd, off_t length) override;
    // Not counted: a hint whose failure changes nothing.
    int StartWriteback(int fd, off_t offset, off_t length) override;
    int Flock(int fd, int operation) override;
    ssize_t Flistxattr(int fd, char *list, std::size_t size) override;
    ssize_t Fgetxattr(int fd, const char *name, void *value, std::size_t size) override;
    int Fsetxattr(int fd, const char *name, const void *value, std::size_t size) override;

  private:
    struct Fault {
        FileOp op;
        int n;
        int err;           // 0: a short write instead
        std::size_t bytes; // for a short write
        bool sticky;
    };
    // Counts a call of kind op; true when it is to fail (errno set). A write that is to
    // be short gets its most bytes in *shortWrite.
    bool Strikes(FileOp op, std::size_t *shortWrite = nullptr);

    mutable std::mutex mutex_;
    std::array<int, kFileOpCount> calls_{};
    std::optional<Fault> fault_;
    struct Hook {
        FileOp op;
        int n;
        std::function<void()> action;
    };
    std::optional<Hook> hook_;
    bool fired_ = false;
    bool refuseUnnamed_ = false;
    std::optional<struct statvfs> freeSpace_;
};

// Puts a FaultFileSystem in front of the real one for the life of this object.
class ScopedFaultFs {
  public:
    ScopedFaultFs() { SetFs(&fs_); }
    ~ScopedFaultFs() { SetFs(nullptr); }
    ScopedFaultFs(const ScopedFaultFs &) = delete;
    ScopedFaultFs &operator=(const ScopedFaultFs &) = delete;
    FaultFileSystem *operator->() { return &fs_; }
    FaultFileSystem &operator*() { return fs_; }

  private:
    FaultFileSystem fs_;
};

} // namespace dos

#endif
