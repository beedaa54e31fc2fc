/*
 * Builds complete reads, writes and directory syncs from single calls that may stop early. The
 * calls go through Fs(), so a replacement file system sees them, including the closes made by
 * ScopedFd. FsyncDirectoryOf uses ScopedFd to release its descriptor on both outcomes.
 */
#include "platform/dos/file_io.h"

#include <cerrno>
#include <fcntl.h>

#include "platform/dos/file_system.h"

namespace dos {

int WriteAll(int fd, const void *buf, std::size_t n) {
    const char *p = static_cast<const char *>(buf);
    while (n > 0) {
        ssize_t w = Fs().Write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Without this, a write that takes nothing would loop forever.
        if (w == 0) {
            errno = ENOSPC;
            return -1;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// A count below n means the file ended. After an error the bytes already read are not reported,
// though they are in buf.
ssize_t ReadFull(int fd, void *buf, std::size_t n) {
    char *p = static_cast<char *>(buf);
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = Fs().Read(fd, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

std::string DirectoryOf(const std::string &path) {
    std::size_t slash = path.rfind('/');
    // "./" can be opened as a folder, which an empty string cannot. For "/b.txt" the result is
    // "/".
    if (slash == std::string::npos)
        return "./";
    return path.substr(0, slash + 1);
}

int FsyncDirectoryOf(const std::string &path) {
    int fd = Fs().Open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0)
        return -1;
    ScopedFd dir(fd);
    if (Fs().Fsync(dir.Get()) != 0)
        return -1;
    // Closed by hand so that a failing close is reported; the destructor would drop it.
    return dir.Close();
}

ScopedFd &ScopedFd::operator=(ScopedFd &&o) noexcept {
    // On a self-move the descriptor would be closed and then kept as if still open.
    if (this != &o) {
        if (fd_ >= 0)
            Fs().Close(fd_);
        fd_ = o.Release();
    }
    return *this;
}

ScopedFd::~ScopedFd() {
    if (fd_ >= 0)
        Fs().Close(fd_);
}

int ScopedFd::Close() {
    if (fd_ < 0)
        return 0;
    // Released before closing, so the destructor cannot close the number again after it may have
    // been given to another file. This holds even when the close fails.
    int fd = Release();
    return Fs().Close(fd);
}

} // namespace dos
