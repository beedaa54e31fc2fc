/*
 * Derives DOS attributes from a file's status and name, and turns them back into permission bits.
 * AttributesOf and ModeForAttributes only compute; GetAttributes and SetAttributes wrap them with
 * Lstat and Chmod. Of the whole byte, read-only is the one attribute that setting can change.
 */
#include "platform/dos/attributes.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/dos/file_system.h"

namespace dos {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kPermissionBits = 07777;

} // namespace

std::uint8_t AttributesOf(const struct stat &st, const std::string &path) {
    // Returns before the name is looked at, so a folder starting with '.' does not get
    // ATTR_HIDDEN.
    if (S_ISDIR(st.st_mode))
        return ATTR_DIRECTORY;
    std::uint8_t attr = ATTR_ARCHIVE;
    if ((st.st_mode & kWriteBits) == 0)
        attr |= ATTR_READONLY;
    std::size_t slash = path.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The size check covers an empty path and one ending in '/'.
    if (nameStart < path.size() && path[nameStart] == '.')
        attr |= ATTR_HIDDEN;
    return attr;
}

mode_t ModeForAttributes(mode_t mode, std::uint8_t attr) {
    // Drops the file type bits of st_mode: with read-only off, 0100444 becomes 0444 here and 0644
    // at the end.
    mode &= kPermissionBits;
    if (attr & ATTR_READONLY)
        return mode & ~kWriteBits;
    if (mode & kWriteBits)
        return mode;
    return mode | S_IWUSR;
}

int GetAttributes(const std::string &path, std::uint8_t &attr) {
    struct stat st;
    if (Fs().Lstat(path.c_str(), &st) != 0)
        return -1;
    attr = AttributesOf(st, path);
    return 0;
}

int SetAttributes(const std::string &path, std::uint8_t attr) {
    struct stat st;
    if (Fs().Lstat(path.c_str(), &st) != 0)
        return -1;
    // chmod follows a final link, so without this test the link's target would be changed.
    if (S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return -1;
    }
    if (!S_ISREG(st.st_mode))
        return 0;
    return Fs().Chmod(path.c_str(), ModeForAttributes(st.st_mode, attr));
}

} // namespace dos
