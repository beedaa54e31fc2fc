#include "platform/dos/atomic_replace.h"

#include <cerrno>
#include <fcntl.h>

#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
#include "platform/dos/signal_hold.h"

namespace dos {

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

} // namespace dos
