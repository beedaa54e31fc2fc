/*
 * Manages the life of an output file from creation to removal. Create opens it, unnamed where
 * possible, and records its device and inode; GiveName links it to a free temporary name once the
 * caller has finished it. Discard undoes whatever is still held, and the recorded identity keeps
 * it from removing a name that by then belongs to another file. The destructor, Create and move
 * assignment all go through Discard.
 */
#include "app/filecrypt/output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <utility>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/temp_names.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {

constexpr int kNumbers = 256;

// What an open of O_TMPFILE fails with where the kernel or file system cannot do it.
bool NoUnnamedFiles(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

} // namespace

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void UnlinkIfSame(const std::string &name, const struct stat &st) {
    struct stat now;
    // Only a name seen to hold another file is spared; when Lstat fails, the removal is still
    // tried.
    if (dos::Fs().Lstat(name.c_str(), &now) == 0 && !SameFile(now, st))
        return;
    dos::Fs().Unlink(name.c_str());
}

OutputFile::OutputFile(OutputFile &&o) noexcept
    : path_(std::move(o.path_)), name_(std::move(o.name_)), fd_(o.fd_), identity_(o.identity_) {
    // Disarms the source, so its destructor neither closes the descriptor nor removes the name now
    // held here.
    o.fd_ = -1;
    o.name_.clear();
}

OutputFile &OutputFile::operator=(OutputFile &&o) noexcept {
    if (this != &o) {
        // Releases the current output first, as its descriptor and name are about to be
        // overwritten.
        Discard();
        path_ = std::move(o.path_);
        name_ = std::move(o.name_);
        fd_ = o.fd_;
        identity_ = o.identity_;
        o.fd_ = -1;
        o.name_.clear();
    }
    return *this;
}

int OutputFile::Create(const std::string &path) {
    dos::FileSystem &fs = dos::Fs();
    Discard();
    path_ = path;
    const mode_t mode = S_IRUSR | S_IWUSR;
    fd_ = fs.Open(dos::DirectoryOf(path).c_str(), O_TMPFILE | O_RDWR, mode);
    if (fd_ < 0 && NoUnnamedFiles(errno)) {
        const std::uint8_t first = TaskNumber();
        for (int i = 0; i < kNumbers && fd_ < 0; ++i) {
            // The cast wraps, so 256 tries cover every number once: from 250, the eleventh try
            // uses 4.
            std::string name = MakeTempName(path, static_cast<std::uint8_t>(first + i));
            fd_ = fs.Open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
            if (fd_ >= 0)
                name_ = std::move(name);
            else if (errno != EEXIST)
                break;
        }
    }
    if (fd_ >= 0 && fs.Fstat(fd_, &identity_) != 0) {
        // Made by this run a moment ago under O_EXCL: the name is ours to remove.
        if (!name_.empty())
            fs.Unlink(name_.c_str());
        // With the name cleared, Discard only closes. Its identity check would be of no use here,
        // since Fstat gave no identity.
        name_.clear();
        Discard();
    }
    return fd_ >= 0 ? CRYPT_OK : CRYPT_WRITE_ERROR;
}

int OutputFile::GiveName() {
    // An output made under a temporary name already has one.
    if (!name_.empty())
        return CRYPT_OK;
    const std::uint8_t first = TaskNumber();
    for (int i = 0; i < kNumbers; ++i) {
        std::string name = MakeTempName(path_, static_cast<std::uint8_t>(first + i));
        if (dos::Fs().LinkOpenFile(fd_, name.c_str()) == 0) {
            name_ = std::move(name);
            return CRYPT_OK;
        }
        if (errno != EEXIST)
            return CRYPT_WRITE_ERROR;
    }
    return CRYPT_WRITE_ERROR;
}

void OutputFile::Discard() {
    // Done before the close: while the file is open its inode number cannot be reused, so the
    // comparison holds.
    if (!name_.empty())
        UnlinkIfSame(name_, identity_);
    name_.clear();
    if (fd_ >= 0)
        dos::Fs().Close(fd_);
    fd_ = -1;
}
