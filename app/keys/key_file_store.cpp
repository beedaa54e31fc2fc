#include "app/keys/key_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "platform/dos/atomic_replace.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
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
    if (dos::ReadFileSnapshot(path, KEYFILE_SIZE, seen_) != 0)
        return KEYFILE_UNUSABLE;
    if (!seen_.present)
        return KEYFILE_MISSING;
    if (seen_.bytes.size() != KEYFILE_SIZE)
        return KEYFILE_UNUSABLE;
    std::memcpy(image, seen_.bytes.data(), KEYFILE_SIZE);
    return 0;
}

// The key file changes only by a rename of the complete, fsynced "RODURADA.KE~" over
// it, under the lock. When the directory fsync after the rename fails, the new image
// already carries the name; the write then counts as done, so that memory and disk agree.
int KeyFileStore::Write(const KeyFileImage &image) {
    const std::string path = programDirectory_ + KEY_FILE_NAME;
    const std::string tempPath = programDirectory_ + KEY_TEMP_FILE_NAME;
    const std::string lockPath = programDirectory_ + PROGRAM_LOCK_FILE_NAME;
    const int result =
        dos::ReplaceFileIfUnchanged(lockPath, seen_, path, tempPath, image, KEYFILE_SIZE, S_IRUSR);
    if (result == dos::REPLACE_CHANGED)
        return KEYFILE_CHANGED;
    if (result == 0 || (seen_.present && seen_.bytes.size() == KEYFILE_SIZE &&
                        std::memcmp(seen_.bytes.data(), image, KEYFILE_SIZE) == 0))
        return 0;
    return KEYSTORE_FAILED;
}
