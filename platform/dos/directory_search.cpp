/*
 * Lists a folder by reading its names, taking the status of each and turning that into a
 * DirectoryEntry with AttributesOf. Sorting comes last, once reading has ended without an error.
 */
#include "platform/dos/directory_search.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos/attributes.h"

namespace dos {

int ListDirectory(const std::string &folder, std::vector<DirectoryEntry> &entries) {
    // Cleared before the folder is opened, so a failed open leaves the caller an empty list.
    entries.clear();
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return -1;
    // This descriptor belongs to dir and is closed by closedir; it must not be closed separately.
    // Looking names up through it stays in the opened folder even if that folder is renamed
    // meanwhile.
    const int dirFd = ::dirfd(dir);
    errno = 0;
    while (const struct dirent *e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        struct stat st;
        // A link is shown as what it points to, so that a linked folder can be entered;
        // the engine itself refuses links.
        if (::fstatat(dirFd, e->d_name, &st, 0) != 0 &&
            ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // For a broken link st describes the link itself, so length is that of its target text.
        DirectoryEntry entry{e->d_name, AttributesOf(st, e->d_name),
                             S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size),
                             st.st_mtim};
        entries.push_back(std::move(entry));
        errno = 0;
    }
    // Saved because closedir may change errno.
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        errno = readError;
        return -1;
    }
    // Compares bytes, not letters by locale: "B" comes before "a".
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.name < b.name; });
    return 0;
}

} // namespace dos
