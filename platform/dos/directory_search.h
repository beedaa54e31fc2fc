// Directory search as the file lists use it ("*.*" with the directory attribute): the
// entries of one folder with their attribute byte, length and time. Entries whose name
// starts with '.' count as hidden and are not returned.
#ifndef VELM_PLATFORM_DOS_DIRECTORY_SEARCH_H
#define VELM_PLATFORM_DOS_DIRECTORY_SEARCH_H

#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

struct DirectoryEntry {
    std::string name;         // as the file system gives it
    std::uint8_t attributes;  // ATTR_DIRECTORY for a folder (attributes.h)
    std::uint64_t length;     // 0 for a folder
    struct timespec modified; // last-write time
};

// The entries of folder, sorted by name; a link shows as what it points to, so that a
// linked folder can be entered. 0, or -1 with errno when the folder cannot be read.
// Entries that vanish while they are read are left out.
int ListDirectory(const std::string &folder, std::vector<DirectoryEntry> &entries);

} // namespace dos

#endif
