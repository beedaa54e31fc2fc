// Replacing a small file as one step, for the key file and the settings file: the
// new contents go to a temporary file beside it, which is written completely, given
// its final mode and fsynced before it is renamed over the old name. At every moment
// the name holds either the complete old or the complete new contents.
#ifndef VELM_PLATFORM_DOS_ATOMIC_REPLACE_H
#define VELM_PLATFORM_DOS_ATOMIC_REPLACE_H

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace dos {

// Writes n bytes of data to tempPath (removing a file left there before), sets mode,
// fsyncs, renames tempPath over path and fsyncs the directory. Returns 0, or -1 with
// errno. A failure before the rename leaves path untouched and removes tempPath; a
// failing directory fsync after the rename still returns -1, with the new contents
// under path but perhaps not yet on the disk. SIGINT, SIGTERM and SIGHUP are held
// meanwhile (signal_hold.h).
int ReplaceFileAtomically(const std::string &path, const std::string &tempPath, const void *data,
                          std::size_t n, mode_t mode);

} // namespace dos

#endif
