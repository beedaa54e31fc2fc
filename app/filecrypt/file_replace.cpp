#include "app/filecrypt/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <utility>
#include <vector>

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

// The old contents, opened for writing through their descriptor, which reaches them
// whatever name they have now, or none; ownNames is how many names the engine itself
// still gives them. Contents that have gained another name meanwhile (a hard link) are
// not ours to wipe: nothing is opened for them.
dos::ScopedFd OpenOldForWipe(int oldFd, nlink_t ownNames) {
    struct stat st;
    if (dos::Fs().Fstat(oldFd, &st) != 0 || st.st_nlink > ownNames)
        return dos::ScopedFd();
    dos::Fs().Fchmod(oldFd, S_IRUSR | S_IWUSR);
    std::string self = "/proc/self/fd/" + std::to_string(oldFd);
    return dos::ScopedFd(dos::Fs().Open(self.c_str(), O_WRONLY, 0));
}

void WipeThroughDescriptor(int oldFd, nlink_t ownNames) {
    dos::ScopedFd file = OpenOldForWipe(oldFd, ownNames);
    if (file.IsOpen())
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

// One file on its way through the steps of its replacement.
class Swap {
  public:
    Swap(const std::string &path, int input, const struct stat &read, OutputFile &output)
        : path_(path), input_(input), read_(read), output_(output) {}

    // The output named and its name exchanged with the file's. Afterwards either
    // Exchanged(), the old contents, as they were read, under the output's name; or the
    // file is in its place with Outcome() set, swapped back when it had changed
    // meanwhile. Where the file system cannot exchange names, the whole replacement
    // happens here.
    void ExchangeNames(bool wipeOld) {
        dos::FileSystem &fs = dos::Fs();
        if (!UnderItsName(path_, input_, read_)) {
            outcome_ = CRYPT_READ_ERROR;
            return;
        }
        if (output_.GiveName() != CRYPT_OK) {
            outcome_ = CRYPT_WRITE_ERROR;
            return;
        }
        aside_ = output_.Name();
        // Swapping the two names keeps the old contents under the output name, from
        // where they can still be swapped back: when they changed after they were read,
        // or when the folder's fsync fails.
        if (fs.Exchange(aside_.c_str(), path_.c_str()) == 0) {
            exchanged_ = true;
            if (!SetAsideAsRead(aside_, output_.Fd(), read_))
                SwapBack(CRYPT_READ_ERROR);
            return;
        }
        outcome_ = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? RenameOver(wipeOld)
                                                                             : CRYPT_WRITE_ERROR;
    }

    // The old contents back under the file's name, the output gone; code is the outcome.
    void SwapBack(int code) {
        exchanged_ = false;
        if (dos::Fs().Exchange(aside_.c_str(), path_.c_str()) != 0) {
            // Both files stay, the old one under the output name.
            output_.ForgetName();
            outcome_ = CRYPT_WRITE_ERROR;
            return;
        }
        output_.Discard();
        swappedBack_ = true;
        outcome_ = code;
    }

    // Once the folder's fsync has put the new name on the disk: the old contents are
    // let go, opened for their wipe when asked for.
    dos::ScopedFd LetGo(bool wipeOld) {
        output_.ForgetName();
        return wipeOld ? OpenOldForWipe(input_, 1) : dos::ScopedFd();
    }
    // After the wipe: the output's name, which holds the old contents, removed.
    void RemoveAside() { UnlinkIfSame(aside_, read_); }

    bool Exchanged() const { return exchanged_; }
    // The folder needs an fsync for the old contents put back under the name.
    bool SwappedBack() const { return swappedBack_; }
    int Outcome() const { return outcome_; }

  private:
    // A file system that cannot swap names: rename over the name, the old contents held
    // by the open descriptor until they are wiped. The last look at the file comes right
    // before.
    int RenameOver(bool wipeOld) {
        if (!UnderItsName(path_, input_, read_))
            return CRYPT_READ_ERROR;
        if (dos::Fs().Rename(aside_.c_str(), path_.c_str()) != 0)
            return CRYPT_WRITE_ERROR;
        output_.ForgetName();
        if (dos::FsyncDirectoryOf(path_) != 0)
            return CRYPT_WRITE_ERROR;
        if (wipeOld)
            WipeThroughDescriptor(input_, 0);
        return CRYPT_OK;
    }

    const std::string &path_;
    const int input_;
    const struct stat &read_;
    OutputFile &output_;
    std::string aside_;
    bool exchanged_ = false;
    bool swappedBack_ = false;
    int outcome_ = CRYPT_OK;
};

} // namespace

bool StillAsRead(int fd, const struct stat &read) {
    struct stat now;
    return dos::Fs().Fstat(fd, &now) == 0 && SameFile(now, read) && now.st_size == read.st_size &&
           SameTime(now.st_mtim, read.st_mtim) && SameTime(now.st_ctim, read.st_ctim);
}

int ReplaceWithOutput(const std::string &path, int input, const struct stat &read,
                      OutputFile &output, bool wipeOld) {
    Swap swap(path, input, read, output);
    swap.ExchangeNames(wipeOld);
    if (swap.Exchanged() && dos::FsyncDirectoryOf(path) != 0)
        swap.SwapBack(CRYPT_WRITE_ERROR);
    if (!swap.Exchanged()) {
        if (swap.SwappedBack())
            dos::FsyncDirectoryOf(path);
        return swap.Outcome();
    }
    {
        dos::ScopedFd old = swap.LetGo(wipeOld);
        if (old.IsOpen())
            WipeOpenFile(old.Get());
    }
    swap.RemoveAside();
    dos::FsyncDirectoryOf(path);
    return CRYPT_OK;
}

void ReplaceGroup(std::span<Replacement *const> group, std::span<int> outcomes) {
    if (group.empty())
        return;
    const std::string &folder = group.front()->path;
    std::vector<Swap> swaps;
    swaps.reserve(group.size());
    for (Replacement *r : group) {
        swaps.emplace_back(r->path, r->input.Get(), r->read, r->output);
        swaps.back().ExchangeNames(r->wipeOld);
    }
    auto any = [&](bool (Swap::*what)() const) {
        return std::any_of(swaps.begin(), swaps.end(), [&](const Swap &s) { return (s.*what)(); });
    };
    if (any(&Swap::Exchanged) && dos::FsyncDirectoryOf(folder) != 0) {
        for (Swap &s : swaps)
            if (s.Exchanged())
                s.SwapBack(CRYPT_WRITE_ERROR);
    }
    if (any(&Swap::Exchanged)) {
        // The zeros of every old file written before any is fsynced, so that their
        // writes go to the disk together.
        std::vector<dos::ScopedFd> wipes;
        for (std::size_t i = 0; i < swaps.size(); ++i) {
            if (!swaps[i].Exchanged())
                continue;
            dos::ScopedFd old = swaps[i].LetGo(group[i]->wipeOld);
            if (old.IsOpen() && WriteZerosOver(old.Get())) {
                dos::Fs().StartWriteback(old.Get(), 0, 0);
                wipes.push_back(std::move(old));
            }
        }
        for (dos::ScopedFd &old : wipes)
            dos::Fs().Fsync(old.Get());
        wipes.clear();
        for (Swap &s : swaps)
            if (s.Exchanged())
                s.RemoveAside();
        dos::FsyncDirectoryOf(folder);
    } else if (any(&Swap::SwappedBack)) {
        dos::FsyncDirectoryOf(folder);
    }
    for (std::size_t i = 0; i < swaps.size(); ++i)
        outcomes[i] = swaps[i].Exchanged() ? CRYPT_OK : swaps[i].Outcome();
}
