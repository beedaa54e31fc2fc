// The checks made before a file is touched: may it be processed at all, is its name a
// temporary or backup name, is it on the exclusion list, and is there room on its file
// system for a copy. Name tests fold only the ASCII letters a to z.
#ifndef VELM_APP_FILECRYPT_FILE_CHECKS_H
#define VELM_APP_FILECRYPT_FILE_CHECKS_H

#include <string>

// 0, or the first failing test: CRYPT_READ_ERROR (cannot be opened or examined),
// CRYPT_TEMP_NAME (a temporary or backup name, or not a regular file with one link),
// CRYPT_EXCLUDED (on the exclusion list, or one of the program's own files by
// identity), CRYPT_EMPTY_FILE (0 bytes). Opens nothing
// but regular files; follows no link.
int CheckFileEligible(const std::string &path);

// Why a file is not processed with CRYPT_TEMP_NAME, as it is now: for a front end that
// explains the code. None when the file shows none of these reasons.
enum class FileRefusal {
    None,
    SymbolicLink,
    Folder,
    DeviceOrFifo, // a device, a FIFO or a socket
    HardLinks,    // a regular file with more than one name
    TooLarge,     // 4 GiB or more: the header's 32 bits cannot hold its length
    TempName,     // a temporary or backup name (IsTempName)
};
FileRefusal WhyNotProcessed(const std::string &path);

// From the first '.' of the whole path: a '~' anywhere after it, or ".tmp" (any case)
// right at it.
bool IsTempName(const std::string &path);

// The file name of path (after its last '/') against a DOS pattern of the same length,
// in which '?' stands for exactly one character.
bool MatchNamePattern(const std::string &path, const std::string &pattern);

// CRYPT_NO_SPACE when the file system of the open file fd has fewer free blocks than
// the file's length in whole blocks (rounded down); 0 otherwise, also when the file
// system cannot be asked.
int CheckFreeSpace(int fd, const std::string &path);

#endif
