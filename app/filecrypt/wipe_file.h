// Overwriting a file with zeros over its whole length before it is deleted, so that
// the plain contents it held do not stay on the disk. Failures are silent: the caller's
// deletion follows either way.
#ifndef VELM_APP_FILECRYPT_WIPE_FILE_H
#define VELM_APP_FILECRYPT_WIPE_FILE_H

#include <string>

// Opens path for writing (not following a link) and wipes it.
void WipeFile(const std::string &path);

// Wipes the file open for writing on fd from its start and fsyncs it.
void WipeOpenFile(int fd);

// The first half of WipeOpenFile: the zeros written, not yet fsynced. False when a write
// failed.
bool WriteZerosOver(int fd);

#endif
