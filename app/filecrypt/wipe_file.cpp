/*
 * Overwrites a file in place with zeros: the path version opens the file and passes its descriptor
 * on, the descriptor version writes the zeros and then flushes them.
 */
#include "app/filecrypt/wipe_file.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {
constexpr std::size_t kWipeChunk = 32768;
const std::uint8_t kZeros[kWipeChunk] = {};
} // namespace

bool WriteZerosOver(int fd) {
    dos::FileSystem &fs = dos::Fs();
    struct stat st;
    if (fs.Fstat(fd, &st) != 0 || fs.Seek(fd, 0, SEEK_SET) != 0)
        return false;
    auto left = static_cast<std::uint64_t>(st.st_size);
    // The last chunk is cut to what is left: 70000 bytes go out as 32768, 32768 and 4464.
    while (left > 0) {
        std::size_t n = left < kWipeChunk ? static_cast<std::size_t>(left) : kWipeChunk;
        if (dos::WriteAll(fd, kZeros, n) != 0)
            return false;
        left -= n;
    }
    return true;
}

void WipeOpenFile(int fd) {
    // Without the fsync the zeros could die in the page cache with the deleted file.
    if (WriteZerosOver(fd))
        dos::Fs().Fsync(fd);
}

void WipeFile(const std::string &path) {
    // No O_TRUNC: cutting the file to length 0 first would leave nothing to overwrite.
    int fd = dos::Fs().Open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0)
        return;
    dos::ScopedFd file(fd);
    WipeOpenFile(file.Get());
}
