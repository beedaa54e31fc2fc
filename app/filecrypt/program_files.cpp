#include "app/filecrypt/program_files.h"

#include <sys/sysmacros.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/dos/file_io.h"
#include "platform/dos/program_directory.h"

namespace {

constexpr std::string_view kProgramFiles[] = {"velmwin", "velmcrypt", "libsorvwin.so",
                                              "libquadwin.so", "VELMWIN.DAT"};
constexpr std::string_view kOwnDataPrefix = "RODURADA.";

bool Is(const struct stat &st, const std::string &path) {
    struct stat other;
    return ::stat(path.c_str(), &other) == 0 && other.st_dev == st.st_dev &&
           other.st_ino == st.st_ino;
}

bool SameFolder(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool InProgramDirectory(const struct stat &st, const std::string &path) {
    const std::string dir = dos::ProgramDirectory();
    if (dir.empty())
        return false;
    for (std::string_view name : kProgramFiles)
        if (Is(st, dir + std::string(name)))
            return true;
    // A file of one name (st_nlink 1) is one of the program directory's RODURADA.* files
    // exactly when that name is: no need to read the whole folder, however full.
    const std::string folder = dos::DirectoryOf(path);
    const std::string_view name = std::string_view(path).substr(folder.size());
    if (st.st_nlink == 1)
        return name.rfind(kOwnDataPrefix, 0) == 0 && SameFolder(folder, dir);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string own = it->path().filename().string();
        if (own.rfind(kOwnDataPrefix, 0) == 0 && Is(st, dir + own))
            return true;
    }
    return false;
}

// /proc/self/maps: "start-end perms offset major:minor inode path". The device and inode
// are those of the mapped file; on some stacked file systems they are those of the file
// beneath, so the path is compared as well.
bool Mapped(const struct stat &st) {
    std::ifstream maps("/proc/self/maps");
    std::string line, lastPath;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, path;
        unsigned long long inode = 0;
        if (!(fields >> range >> perms >> offset >> device >> inode) || inode == 0)
            continue;
        unsigned major = 0, minor = 0;
        if (std::sscanf(device.c_str(), "%x:%x", &major, &minor) == 2 &&
            makedev(major, minor) == st.st_dev && inode == st.st_ino)
            return true;
        std::getline(fields >> std::ws, path);
        if (!path.empty() && path[0] == '/' && path != lastPath) {
            lastPath = path;
            if (Is(st, path))
                return true;
        }
    }
    return false;
}

} // namespace

bool IsProgramFile(const struct stat &st, const std::string &path) {
    return InProgramDirectory(st, path) || Mapped(st);
}
