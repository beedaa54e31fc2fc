// The last step of every encryption and decryption: the complete, fsynced output file
// takes the file's name in one step. Until the directory is fsynced the old contents
// stay reachable and can be put back; only then are they (optionally) overwritten with
// zeros and let go. At every moment the name holds the complete old or new contents.
#ifndef VELM_APP_FILECRYPT_FILE_REPLACE_H
#define VELM_APP_FILECRYPT_FILE_REPLACE_H

#include <string>

#include "app/filecrypt/temp_names.h"

// Replaces the file at path, open on oldFd, by the file under names.output. Returns
// 0; CRYPT_READ_ERROR when path no longer names the file on oldFd (the output file is
// removed); CRYPT_WRITE_ERROR when a rename or directory fsync fails (the original is
// put back where that is possible, the output file removed).
int ReplaceWithOutput(const std::string &path, const TempNames &names, int oldFd, bool wipeOld);

#endif
