#include "app/filecrypt/file_replace.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/wipe_file.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {

// fsyncs the folder of path and, when the output name lies in another folder (a '.'
// in a folder name), that one too.
int SyncFolders(const std::string &path, const std::string &output) {
    int r = dos::FsyncDirectoryOf(path);
    if (dos::DirectoryOf(output) != dos::DirectoryOf(path) && dos::FsyncDirectoryOf(output) != 0)
        r = -1;
    return r;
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

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int ReplaceWithOutput(const std::string &path, const TempNames &names, int oldFd, bool wipeOld) {
    dos::FileSystem &fs = dos::Fs();
    const char *out = names.output.c_str();
    struct stat held, named;
    if (fs.Fstat(oldFd, &held) != 0 || fs.Lstat(path.c_str(), &named) != 0 ||
        !SameFile(held, named)) {
        fs.Unlink(out);
        return CRYPT_READ_ERROR;
    }

    // Swapping the two names keeps the old contents under the output name, from where
    // a failed directory fsync can still swap them back.
    if (fs.Exchange(out, path.c_str()) == 0) {
        // Another program may have put a file under the name since the check above; it
        // is now under the output name and gets its name back.
        if (fs.Lstat(out, &named) != 0 || !SameFile(held, named)) {
            if (fs.Exchange(out, path.c_str()) == 0)
                fs.Unlink(out);
            return CRYPT_READ_ERROR;
        }
        if (SyncFolders(path, names.output) != 0) {
            if (fs.Exchange(out, path.c_str()) == 0) {
                fs.Unlink(out);
                SyncFolders(path, names.output);
            }
            return CRYPT_WRITE_ERROR;
        }
        if (wipeOld)
            WipeThroughDescriptor(oldFd, 1);
        fs.Unlink(out);
        SyncFolders(path, names.output);
        return CRYPT_OK;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        fs.Unlink(out);
        return CRYPT_WRITE_ERROR;
    }

    // A file system that cannot swap names: rename over the name, the old contents
    // held by the open descriptor until they are wiped.
    if (fs.Rename(out, path.c_str()) != 0) {
        fs.Unlink(out);
        return CRYPT_WRITE_ERROR;
    }
    if (SyncFolders(path, names.output) != 0)
        return CRYPT_WRITE_ERROR;
    if (wipeOld)
        WipeThroughDescriptor(oldFd, 0);
    return CRYPT_OK;
}
