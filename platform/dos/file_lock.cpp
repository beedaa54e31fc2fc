#include "platform/dos/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/dos/file_system.h"

namespace dos {

namespace {

// The locks this process holds, with how often each is taken. The program has one thread.
struct HeldLock {
    std::string path;
    int fd;
    int depth;
};

std::vector<HeldLock> &HeldLocks() {
    static std::vector<HeldLock> held;
    return held;
}

HeldLock *Find(const std::string &path) {
    for (HeldLock &h : HeldLocks())
        if (h.path == path)
            return &h;
    return nullptr;
}

// Opens the lock file: a regular file only, never through a symbolic link, and without
// waiting on a FIFO put under its name.
int OpenLockFile(const std::string &path) {
    FileSystem &fs = Fs();
    int fd = fs.Open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                     S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fs.Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fs.Close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

ExclusiveLock::ExclusiveLock(const std::string &lockPath) : path_(lockPath) {
    if (HeldLock *h = Find(path_)) {
        ++h->depth;
        held_ = true;
        return;
    }
    int fd = OpenLockFile(path_);
    if (fd < 0)
        return;
    int r;
    while ((r = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        const int saved = errno;
        Fs().Close(fd);
        errno = saved;
        return;
    }
    HeldLocks().push_back({path_, fd, 1});
    held_ = true;
}

ExclusiveLock::~ExclusiveLock() {
    if (!held_)
        return;
    HeldLock *h = Find(path_);
    if (!h || --h->depth > 0)
        return;
    Fs().Close(h->fd); // closing the only descriptor gives the lock up
    std::vector<HeldLock> &held = HeldLocks();
    held.erase(held.begin() + (h - held.data()));
}

} // namespace dos
