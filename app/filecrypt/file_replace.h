// The last step of every encryption and decryption: the complete, fsynced output takes
// the file's name in one step. The old contents stay reachable until the folder is
// fsynced and they are known to be what the run read; only then are they (optionally)
// overwritten with zeros and let go. At every moment the name holds the complete old or
// new contents, and a change made to the file meanwhile is never lost.
//
// Many files of one folder can take these steps together, each step once for all of
// them: every name exchanged, the folder fsynced once, every old file wiped, and the
// folder fsynced once more after the temporary names are gone.
#ifndef VELM_APP_FILECRYPT_FILE_REPLACE_H
#define VELM_APP_FILECRYPT_FILE_REPLACE_H

#include <sys/stat.h>

#include <span>
#include <string>

#include "app/filecrypt/output_file.h"
#include "platform/dos/file_io.h"

// True when the file open on fd still is what the run read (status `read`, taken when
// it was opened): the same size, modification and change time to the nanosecond.
bool StillAsRead(int fd, const struct stat &read);

// Replaces the file at path, open on input, by output. Returns 0; CRYPT_READ_ERROR when
// the file changed since it was read or path no longer names it (the file stays, the
// output goes); CRYPT_WRITE_ERROR when the output cannot be named or a rename or the
// folder's fsync fails (the file stays where that is possible).
int ReplaceWithOutput(const std::string &path, int input, const struct stat &read,
                      OutputFile &output, bool wipeOld);

// A file whose output is complete and fsynced, waiting for its replacement: the file
// still open (and locked) as it was read.
struct Replacement {
    std::string path;
    dos::ScopedFd input;
    struct stat read {};
    OutputFile output;
    bool wipeOld = false;
};

// Replaces every file of group, all in the folder of the first, as ReplaceWithOutput
// would one after another: outcomes[i] (group.size() of them) is what it gives group[i].
// A failing fsync of the folder gives every file whose names were exchanged
// CRYPT_WRITE_ERROR and swaps them back; the others keep their own outcome.
void ReplaceGroup(std::span<Replacement *const> group, std::span<int> outcomes);

#endif
