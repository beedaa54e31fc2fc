#include "platform/dos/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/file_io.h"
#include "platform/dos/file_lock.h"
#include "platform/dos/file_system.h"
#include "platform/dos/signal_hold.h"
#include "shared/wipe.h"

namespace dos {

FileSnapshot::~FileSnapshot() {
    SecureWipe(bytes.data(), bytes.capacity());
}

int ReadFileSnapshot(const std::string &path, std::size_t maxBytes, FileSnapshot &seen) {
    seen.present = false;
    SecureWipe(seen.bytes.data(), seen.bytes.size());
    seen.bytes.clear();
    FileSystem &fs = Fs();
    // Non-blocking, so that a FIFO under the name cannot stop the program; a symbolic
    // link is no regular file either.
    ScopedFd file(fs.Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (!file.IsOpen())
        return errno == ENOENT ? 0 : -1;
    struct stat st;
    if (fs.Fstat(file.Get(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // One byte more than allowed shows a file that is too long, however its size changes.
    seen.bytes.resize(maxBytes + 1);
    const ssize_t got = ReadFull(file.Get(), seen.bytes.data(), seen.bytes.size());
    if (got < 0 || static_cast<std::size_t>(got) > maxBytes) {
        const int saved = got < 0 ? errno : EFBIG;
        SecureWipe(seen.bytes.data(), seen.bytes.size());
        seen.bytes.clear();
        errno = saved;
        return -1;
    }
    seen.bytes.resize(static_cast<std::size_t>(got));
    seen.present = true;
    return 0;
}

int ReplaceFileAtomically(const std::string &path, const std::string &tempPath, const void *data,
                          std::size_t n, mode_t mode) {
    // An interrupt waits until the temporary file is gone, by the rename or the removal.
    SignalHold hold;
    FileSystem &fs = Fs();
    fs.Unlink(tempPath.c_str());
    int fd = fs.Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    ScopedFd file(fd);
    auto fail = [&] {
        int saved = errno;
        file.Close();
        fs.Unlink(tempPath.c_str());
        errno = saved;
        return -1;
    };
    if (WriteAll(file.Get(), data, n) != 0)
        return fail();
    if (fs.Fchmod(file.Get(), mode) != 0)
        return fail();
    if (fs.Fsync(file.Get()) != 0)
        return fail();
    if (file.Close() != 0)
        return fail();
    if (fs.Rename(tempPath.c_str(), path.c_str()) != 0)
        return fail();
    return FsyncDirectoryOf(path);
}

int ReplaceFileIfUnchanged(const std::string &lockPath, FileSnapshot &seen, const std::string &path,
                           const std::string &tempPath, const void *data, std::size_t n,
                           mode_t mode) {
    ExclusiveLock lock(lockPath);
    if (!lock.Held())
        return -1;
    FileSnapshot now;
    if (ReadFileSnapshot(path, seen.bytes.size(), now) != 0)
        return errno == EFBIG || errno == EINVAL || errno == ELOOP ? REPLACE_CHANGED : -1;
    if (now.present != seen.present || now.bytes != seen.bytes)
        return REPLACE_CHANGED;
    const int result = ReplaceFileAtomically(path, tempPath, data, n, mode);
    // After the rename the name holds the new contents, even when the directory fsync failed.
    if (result == 0 || (ReadFileSnapshot(path, n, now) == 0 && now.present &&
                        now.bytes.size() == n && std::memcmp(now.bytes.data(), data, n) == 0)) {
        seen.present = true;
        SecureWipe(seen.bytes.data(), seen.bytes.size());
        seen.bytes.assign(static_cast<const std::uint8_t *>(data),
                          static_cast<const std::uint8_t *>(data) + n);
    }
    return result;
}

} // namespace dos
