#include "app/keys/key_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "platform/dos/atomic_replace.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
#include "platform/dos/signal_hold.h"
#include "shared/wipe.h"

KeyFileStore::KeyFileStore(std::string programDirectory)
    : programDirectory_(std::move(programDirectory)) {}

int KeyFileStore::ReadHeader(KeyFileImage &image) {
    return ReadImage(image);
}

int KeyFileStore::ReadKeys(KeyFileImage &image) {
    return ReadImage(image);
}

int KeyFileStore::ReadImage(KeyFileImage &image) {
    const std::string path = programDirectory_ + KEY_FILE_NAME;
    dos::ScopedFd file(dos::Fs().Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0));
    if (!file.IsOpen())
        return -1;
    struct stat st;
    if (dos::Fs().Fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    if (dos::ReadFull(file.Get(), image, KEYFILE_SIZE) != static_cast<ssize_t>(KEYFILE_SIZE)) {
        SecureWipe(image, KEYFILE_SIZE);
        return -1;
    }
    return 0;
}

// The key file changes only by a rename of the complete, fsynced "RODURADA.KE~" over
// it. When the directory fsync after the rename fails, the new image already carries
// the name; the write then counts as done, so that memory and disk agree.
int KeyFileStore::Write(const KeyFileImage &image) {
    const std::string path = programDirectory_ + KEY_FILE_NAME;
    const std::string tempPath = programDirectory_ + KEY_TEMP_FILE_NAME;
    dos::SignalHold hold;
    if (dos::ReplaceFileAtomically(path, tempPath, image, KEYFILE_SIZE, S_IRUSR) == 0)
        return 0;
    SecretBytes<KEYFILE_SIZE> onDisk;
    if (ReadImage(onDisk.b) == 0 && std::memcmp(onDisk.b, image, KEYFILE_SIZE) == 0)
        return 0;
    return -1;
}
