// Replacing a small file as one step, for the key file and the settings file: the
// new contents go to a temporary file beside it, which is written completely, given
// its final mode and fsynced before it is renamed over the old name. At every moment
// the name holds either the complete old or the complete new contents. The guarded
// form does it under the folder's lock, and only over the file that was read before.
#ifndef VELM_PLATFORM_DOS_ATOMIC_REPLACE_H
#define VELM_PLATFORM_DOS_ATOMIC_REPLACE_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dos {

// What a file held when it was read: no file of the name, or these bytes.
struct FileSnapshot {
    bool present = false;
    std::vector<std::uint8_t> bytes;
    ~FileSnapshot(); // the bytes are wiped: they may be a key file
};

// Reads the regular file at path whole into `seen` (a missing file gives present false).
// 0, or -1 with errno when it cannot be read, is no regular file (a symbolic link
// included: ELOOP) or holds more than maxBytes (EFBIG).
int ReadFileSnapshot(const std::string &path, std::size_t maxBytes, FileSnapshot &seen);

// The result of ReplaceFileIfUnchanged when the file is no longer the one `seen` shows.
inline constexpr int REPLACE_CHANGED = -2;

// Writes n bytes of data to tempPath (removing a file left there before), sets mode,
// fsyncs, renames tempPath over path and fsyncs the directory. Returns 0, or -1 with
// errno. A failure before the rename leaves path untouched and removes tempPath; a
// failing directory fsync after the rename still returns -1, with the new contents
// under path but perhaps not yet on the disk. SIGINT, SIGTERM and SIGHUP are held
// meanwhile (signal_hold.h).
int ReplaceFileAtomically(const std::string &path, const std::string &tempPath, const void *data,
                          std::size_t n, mode_t mode);

// Takes the exclusive lock at lockPath (file_lock.h), reads path again and, only while it
// still holds what `seen` shows, replaces it as ReplaceFileAtomically does; the temporary
// file is never touched outside the lock. 0 (then `seen` shows the new contents), -1 with
// errno, or REPLACE_CHANGED with nothing written. Signals are held only from the making
// of the temporary file on, never while the lock is waited for.
int ReplaceFileIfUnchanged(const std::string &lockPath, FileSnapshot &seen, const std::string &path,
                           const std::string &tempPath, const void *data, std::size_t n,
                           mode_t mode);

} // namespace dos

#endif
