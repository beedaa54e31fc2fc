#include "app/filecrypt/file_replace.h"

#include <cerrno>
#include <fcntl.h>
#include <string>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/wipe_file.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {

// How far apart, in nanoseconds, one rename may stamp the change times of its two files.
constexpr long long kStampSpread = 20000000;

bool SameTime(const struct timespec &a, const struct timespec &b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Overwrites the old contents through their descriptor, which reaches them whatever
// name they have now, or none; ownNames is how many names the engine itself still gives
// them. Contents that have gained another name meanwhile (a hard link) are not ours to
// wipe.
void WipeThroughDescriptor(int oldFd, nlink_t ownNames) {
    struct stat st;
    if (dos::Fs().Fstat(oldFd, &st) != 0 || st.st_nlink > ownNames)
        return;
    dos::Fs().Fchmod(oldFd, S_IRUSR | S_IWUSR);
    std::string self = "/proc/self/fd/" + std::to_string(oldFd);
    int fd = dos::Fs().Open(self.c_str(), O_WRONLY, 0);
    if (fd < 0)
        return;
    dos::ScopedFd file(fd);
    WipeOpenFile(file.Get());
}

// After the names were swapped: is the file now under the output name the one the run
// read, unchanged? The swap itself may set the change time of both files, to one value.
bool SetAsideAsRead(const std::string &name, int output, const struct stat &read) {
    struct stat aside, out;
    if (dos::Fs().Lstat(name.c_str(), &aside) != 0 || !SameFile(aside, read) ||
        aside.st_size != read.st_size || !SameTime(aside.st_mtim, read.st_mtim))
        return false;
    if (SameTime(aside.st_ctim, read.st_ctim))
        return true;
    if (dos::Fs().Fstat(output, &out) != 0)
        return false;
    if (SameTime(aside.st_ctim, out.st_ctim))
        return true;
    // The kernel stamps the two files one after the other, and with fine-grained change
    // times, or a clock tick between them, the stamps may differ a little; what another
    // program's chmod, chown or link would change must then be as it was read.
    const long long apart = (aside.st_ctim.tv_sec - out.st_ctim.tv_sec) * 1000000000LL +
                            (aside.st_ctim.tv_nsec - out.st_ctim.tv_nsec);
    return apart > -kStampSpread && apart < kStampSpread && aside.st_mode == read.st_mode &&
           aside.st_uid == read.st_uid && aside.st_gid == read.st_gid &&
           aside.st_nlink == read.st_nlink;
}

// The file open on input is still under path, and as it was read.
bool UnderItsName(const std::string &path, int input, const struct stat &read) {
    struct stat named;
    return StillAsRead(input, read) && dos::Fs().Lstat(path.c_str(), &named) == 0 &&
           SameFile(named, read);
}

} // namespace

bool StillAsRead(int fd, const struct stat &read) {
    struct stat now;
    return dos::Fs().Fstat(fd, &now) == 0 && SameFile(now, read) && now.st_size == read.st_size &&
           SameTime(now.st_mtim, read.st_mtim) && SameTime(now.st_ctim, read.st_ctim);
}

int ReplaceWithOutput(const std::string &path, int input, const struct stat &read,
                      OutputFile &output, bool wipeOld) {
    dos::FileSystem &fs = dos::Fs();
    if (!UnderItsName(path, input, read))
        return CRYPT_READ_ERROR;
    if (output.GiveName() != CRYPT_OK)
        return CRYPT_WRITE_ERROR;
    const std::string name = output.Name();

    // Swapping the two names keeps the old contents under the output name, from where
    // they can still be swapped back: when they changed after they were read, or when
    // the folder's fsync fails.
    if (fs.Exchange(name.c_str(), path.c_str()) == 0) {
        const bool changed = !SetAsideAsRead(name, output.Fd(), read);
        if (changed || dos::FsyncDirectoryOf(path) != 0) {
            if (fs.Exchange(name.c_str(), path.c_str()) != 0) {
                // Both files stay, the old one under the output name.
                output.ForgetName();
                return CRYPT_WRITE_ERROR;
            }
            output.Discard();
            dos::FsyncDirectoryOf(path);
            return changed ? CRYPT_READ_ERROR : CRYPT_WRITE_ERROR;
        }
        output.ForgetName();
        if (wipeOld)
            WipeThroughDescriptor(input, 1);
        UnlinkIfSame(name, read);
        dos::FsyncDirectoryOf(path);
        return CRYPT_OK;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return CRYPT_WRITE_ERROR;

    // A file system that cannot swap names: rename over the name, the old contents
    // held by the open descriptor until they are wiped. The last look at the file comes
    // right before.
    if (!UnderItsName(path, input, read))
        return CRYPT_READ_ERROR;
    if (fs.Rename(name.c_str(), path.c_str()) != 0)
        return CRYPT_WRITE_ERROR;
    output.ForgetName();
    if (dos::FsyncDirectoryOf(path) != 0)
        return CRYPT_WRITE_ERROR;
    if (wipeOld)
        WipeThroughDescriptor(input, 0);
    return CRYPT_OK;
}
