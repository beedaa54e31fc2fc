/*
 * Moves the process between directories and can bring it back. EnterDirectory takes a
 * DirectoryHandle on the present directory, changes, reads the new path and entries, and goes back
 * through the handle when either cannot be read. A change is tried as one chdir, and component by
 * component only when that reports the path as too long.
 */
#include "app/filecrypt/working_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// chdir one component at a time, for a path longer than the system takes in one call.
int ChangeDirectoryStepwise(const std::string &path) {
    int fd = ::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t from = 0; fd >= 0 && from < path.size();) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        // Empty components are skipped, so "/a//b/" opens only "a" and "b" below the root.
        if (to > from) {
            const std::string name = path.substr(from, to - from);
            const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        from = to + 1;
    }
    if (fd < 0)
        return -1;
    const int r = ::fchdir(fd);
    ::close(fd);
    return r;
}

int ChangeDirectory(const std::string &path) {
    if (::chdir(path.c_str()) == 0)
        return 0;
    return errno == ENAMETOOLONG ? ChangeDirectoryStepwise(path) : -1;
}

} // namespace

std::string WorkingDirectory() {
    std::string path;
    if (char *cwd = ::getcwd(nullptr, 0)) {
        // A directory that was removed reads as "(unreachable)/..." on Linux.
        if (cwd[0] == '/')
            path = cwd;
        std::free(cwd);
    }
    return path;
}

DirectoryHandle::DirectoryHandle()
    : fd_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), path_(WorkingDirectory()) {}

DirectoryHandle::~DirectoryHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The descriptor comes first because it still finds a renamed directory; the saved path is the
// fallback.
int DirectoryHandle::Restore() const {
    if (fd_ >= 0 && ::fchdir(fd_) == 0)
        return 0;
    return path_.empty() ? -1 : ChangeDirectory(path_);
}

int EnterDirectory(const std::string &path, DirectoryView &view) {
    const DirectoryHandle before;
    if (ChangeDirectory(path) != 0)
        return -1;
    // Filled apart from view, which keeps its old contents on failure. Listing "." avoids passing
    // a long path again.
    DirectoryView found{WorkingDirectory(), {}};
    if (found.path.empty() || dos::ListDirectory(".", found.entries) != 0) {
        before.Restore();
        return -1;
    }
    view = std::move(found);
    return 0;
}
