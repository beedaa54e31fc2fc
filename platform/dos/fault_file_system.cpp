/*
 * Wraps the real file system so that a planned call fails, is cut short or is preceded by an
 * action. Nearly every override first asks Strikes, which counts the call under its FileOp and
 * compares the count with the planned fault and hook; if it does not strike, the call goes on to
 * RealFs(). Plans are set without taking the lock, so they belong before the threads of the tested
 * operation start. One fault and one hook can be pending together, and a new plan replaces the old
 * one of its sort.
 */
#include "platform/dos/fault_file_system.h"

#include <cerrno>
#include <utility>

namespace dos {

// The count goes on from earlier calls: after three opens, n = 4 strikes the next open, while n =
// 3 strikes only if sticky is set.
void FaultFileSystem::FailNth(FileOp op, int n, int err, bool sticky) {
    fault_ = Fault{op, n, err, 0, sticky};
    fired_ = false;
}

void FaultFileSystem::ShortWriteNth(int n, std::size_t bytes) {
    // An err of 0 marks the fault as a short write. With n = 2 and bytes = 10, the second write of
    // 4096 bytes passes on 10.
    fault_ = Fault{FileOp::Write, n, 0, bytes, false};
    fired_ = false;
}

void FaultFileSystem::RunBeforeNth(FileOp op, int n, std::function<void()> action) {
    hook_ = Hook{op, n, std::move(action)};
}

void FaultFileSystem::FakeFreeSpace(unsigned long blockSize, fsblkcnt_t freeBlocks) {
    struct statvfs st {};
    st.f_bsize = st.f_frsize = blockSize;
    // Keeps the total above the free count even when nothing is free: 0 free blocks give 16 in
    // total, 100 give 216.
    st.f_blocks = freeBlocks * 2 + 16;
    st.f_bfree = st.f_bavail = freeBlocks;
    freeSpace_ = st;
}

void FaultFileSystem::Reset() {
    calls_.fill(0);
    fault_.reset();
    hook_.reset();
    freeSpace_.reset();
    refuseUnnamed_ = false;
    fired_ = false;
}

// Decides under the lock, then acts outside it. If hook and fault meet on the same call, the
// action runs first and the call still fails.
bool FaultFileSystem::Strikes(FileOp op, std::size_t *shortWrite) {
    std::function<void()> action;
    bool fails = false;
    int err = 0;
    {
        const std::lock_guard lock(mutex_);
        const int count = ++calls_[static_cast<int>(op)];
        // The count passes n once, so the action runs at most once until the next Reset. It is
        // copied so that it can run after the lock is released; Calls, Fired or a file operation
        // inside it would otherwise wait on a mutex this thread holds.
        if (hook_ && hook_->op == op && hook_->n == count)
            action = hook_->action;
        if (fault_ && fault_->op == op &&
            (count == fault_->n || (fault_->sticky && count > fault_->n))) {
            // Set for a short write as well as for a failure.
            fired_ = true;
            if (fault_->err == 0 && shortWrite)
                *shortWrite = fault_->bytes;
            fails = fault_->err != 0;
            err = fault_->err;
        }
    }
    // The action may itself reach the file system.
    if (action)
        action();
    // Set after the action, which may have changed errno itself.
    if (fails)
        errno = err;
    return fails;
}

int FaultFileSystem::Open(const char *path, int flags, mode_t mode) {
    if (Strikes(FileOp::Open))
        return -1;
    // O_TMPFILE includes the O_DIRECTORY bit on Linux, so the whole mask is compared; testing for
    // any common bit would also refuse plain directory opens. The open has already been counted by
    // now.
    if (refuseUnnamed_ && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return RealFs().Open(path, flags, mode);
}
ssize_t FaultFileSystem::Read(int fd, void *buf, std::size_t n) {
    return Strikes(FileOp::Read) ? -1 : RealFs().Read(fd, buf, n);
}
ssize_t FaultFileSystem::Write(int fd, const void *buf, std::size_t n) {
    // Strikes lowers this only for a planned short write; otherwise the full n goes through.
    std::size_t most = n;
    if (Strikes(FileOp::Write, &most))
        return -1;
    return RealFs().Write(fd, buf, n < most ? n : most);
}
off_t FaultFileSystem::Seek(int fd, off_t offset, int whence) {
    return Strikes(FileOp::Seek) ? -1 : RealFs().Seek(fd, offset, whence);
}
int FaultFileSystem::Fsync(int fd) {
    return Strikes(FileOp::Fsync) ? -1 : RealFs().Fsync(fd);
}
int FaultFileSystem::Close(int fd) {
    // A failing close still releases the descriptor, as on Linux.
    if (Strikes(FileOp::Close)) {
        // The real close may overwrite the planned errno.
        int saved = errno;
        RealFs().Close(fd);
        errno = saved;
        return -1;
    }
    return RealFs().Close(fd);
}
int FaultFileSystem::Rename(const char *from, const char *to) {
    return Strikes(FileOp::Rename) ? -1 : RealFs().Rename(from, to);
}
int FaultFileSystem::Exchange(const char *a, const char *b) {
    // Shares its count with Rename. Chmod and Fchmod, the stat calls, the two link calls and the
    // xattr calls are grouped likewise, so n must be counted over the whole group.
    return Strikes(FileOp::Rename) ? -1 : RealFs().Exchange(a, b);
}
int FaultFileSystem::Unlink(const char *path) {
    return Strikes(FileOp::Unlink) ? -1 : RealFs().Unlink(path);
}
int FaultFileSystem::Chmod(const char *path, mode_t mode) {
    return Strikes(FileOp::Chmod) ? -1 : RealFs().Chmod(path, mode);
}
int FaultFileSystem::Fchmod(int fd, mode_t mode) {
    return Strikes(FileOp::Chmod) ? -1 : RealFs().Fchmod(fd, mode);
}
int FaultFileSystem::Fchown(int fd, uid_t uid, gid_t gid) {
    return Strikes(FileOp::Chown) ? -1 : RealFs().Fchown(fd, uid, gid);
}
int FaultFileSystem::Fstat(int fd, struct stat *st) {
    return Strikes(FileOp::Stat) ? -1 : RealFs().Fstat(fd, st);
}
int FaultFileSystem::Lstat(const char *path, struct stat *st) {
    return Strikes(FileOp::Stat) ? -1 : RealFs().Lstat(path, st);
}
int FaultFileSystem::Fstatvfs(int fd, struct statvfs *st) {
    // Counted and open to failure even when the free space is faked.
    if (Strikes(FileOp::Stat))
        return -1;
    if (!freeSpace_)
        return RealFs().Fstatvfs(fd, st);
    *st = *freeSpace_;
    return 0;
}
int FaultFileSystem::Futimens(int fd, const struct timespec times[2]) {
    return Strikes(FileOp::SetTimes) ? -1 : RealFs().Futimens(fd, times);
}
int FaultFileSystem::Link(const char *from, const char *to) {
    return Strikes(FileOp::Link) ? -1 : RealFs().Link(from, to);
}
int FaultFileSystem::LinkOpenFile(int fd, const char *to) {
    return Strikes(FileOp::Link) ? -1 : RealFs().LinkOpenFile(fd, to);
}
int FaultFileSystem::StartWriteback(int fd, off_t offset, off_t length) {
    return RealFs().StartWriteback(fd, offset, length);
}
int FaultFileSystem::Ftruncate(int fd, off_t length) {
    return Strikes(FileOp::Truncate) ? -1 : RealFs().Ftruncate(fd, length);
}
int FaultFileSystem::Flock(int fd, int operation) {
    return Strikes(FileOp::Lock) ? -1 : RealFs().Flock(fd, operation);
}
// Copying one non-empty user attribute with CopyExtendedAttributes normally makes five Xattr
// calls: two for the list, two for the value and one to set it, so n = 5 fails the set.
ssize_t FaultFileSystem::Flistxattr(int fd, char *list, std::size_t size) {
    return Strikes(FileOp::Xattr) ? -1 : RealFs().Flistxattr(fd, list, size);
}
ssize_t FaultFileSystem::Fgetxattr(int fd, const char *name, void *value, std::size_t size) {
    return Strikes(FileOp::Xattr) ? -1 : RealFs().Fgetxattr(fd, name, value, size);
}
int FaultFileSystem::Fsetxattr(int fd, const char *name, const void *value, std::size_t size) {
    return Strikes(FileOp::Xattr) ? -1 : RealFs().Fsetxattr(fd, name, value, size);
}

} // namespace dos
