/*
 * Decides from a file's type, link count, name, identity and size whether it may be processed, and
 * compares its size with the free space. CheckFileEligible examines the path, then the opened
 * file, and only then the name and contents length. WhyNotProcessed looks at the path afresh, so
 * its answer can differ from an earlier check when the file has changed in between.
 */
#include "app/filecrypt/file_checks.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/program_files.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {

// Names this program never processes: the DOS system files, this system's own files
// and those of its sibling products.
constexpr std::string_view kExcludedNames[] = {
    "COMMAND.COM", "AUTOEXEC.BAT", "CONFIG.SYS",   "IBMBIO.COM",   "IBMDOS.COM",
    "IO.SYS",      "MSDOS.SYS",    "RODURADA.???", "NOXACRYP.???", "KX-CRYPT.???",
    "VELMWIN.???", "ZODODIVO.???", "DAROVAZ.???",
};

constexpr char FoldUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool IsTempName(const std::string &path) {
    // The first dot may lie in a folder name: "/a.d/b~" counts as temporary, "/a/b~" does not.
    std::size_t dot = path.find('.');
    if (dot == std::string::npos)
        return false;
    if (path.find('~', dot) != std::string::npos)
        return true;
    constexpr std::string_view kTmp = ".TMP";
    if (path.size() - dot < kTmp.size())
        return false;
    // Only the four characters from the dot are compared, so "a.tmp2" matches as well.
    for (std::size_t i = 0; i < kTmp.size(); ++i)
        if (FoldUpper(path[dot + i]) != kTmp[i])
            return false;
    return true;
}

bool MatchNamePattern(const std::string &path, const std::string &pattern) {
    std::size_t slash = path.rfind('/');
    std::string_view name =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (pattern[i] != '?' && FoldUpper(name[i]) != FoldUpper(pattern[i]))
            return false;
    return true;
}

int CheckFileEligible(const std::string &path) {
    dos::FileSystem &fs = dos::Fs();
    // Links, folders, pipes and devices are refused before they are opened: opening a
    // device can already change it.
    struct stat st;
    if (fs.Lstat(path.c_str(), &st) != 0)
        return CRYPT_READ_ERROR;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
        return CRYPT_TEMP_NAME;
    // The path may have changed since Lstat: O_NOFOLLOW makes a link put there fail with ELOOP,
    // and O_NONBLOCK keeps the open from waiting on a FIFO.
    int fd = fs.Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0)
        return errno == ELOOP ? CRYPT_TEMP_NAME : CRYPT_READ_ERROR;
    dos::ScopedFd file(fd);
    // Overwrites st with the data of the file really opened; the identity and size tests below use
    // these values.
    if (fs.Fstat(file.Get(), &st) != 0)
        return CRYPT_READ_ERROR;
    file.Close();
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
        return CRYPT_TEMP_NAME;

    if (IsTempName(path))
        return CRYPT_TEMP_NAME;
    for (std::string_view pattern : kExcludedNames)
        if (MatchNamePattern(path, std::string(pattern)))
            return CRYPT_EXCLUDED;
    if (IsProgramFile(st, path))
        return CRYPT_EXCLUDED;
    if (st.st_size == 0)
        return CRYPT_EMPTY_FILE;
    return CRYPT_OK;
}

int CheckFreeSpace(int fd, const std::string &) {
    dos::FileSystem &fs = dos::Fs();
    struct statvfs vfs;
    struct stat st;
    if (fs.Fstatvfs(fd, &vfs) != 0 || fs.Fstat(fd, &st) != 0)
        return CRYPT_OK;
    std::uint64_t blockSize = vfs.f_frsize;
    if (blockSize == 0)
        return CRYPT_OK;
    // Whole blocks only: 10000 bytes at 4096 a block need 2, and exactly 2 available blocks are
    // enough.
    std::uint64_t needed = static_cast<std::uint64_t>(st.st_size) / blockSize;
    return needed > vfs.f_bavail ? CRYPT_NO_SPACE : CRYPT_OK;
}

FileRefusal WhyNotProcessed(const std::string &path) {
    struct stat st;
    if (dos::Fs().Lstat(path.c_str(), &st) != 0)
        return FileRefusal::None;
    // The type tests come before the link count, since a folder usually has more than one link and
    // would otherwise be reported as HardLinks.
    if (S_ISLNK(st.st_mode))
        return FileRefusal::SymbolicLink;
    if (S_ISDIR(st.st_mode))
        return FileRefusal::Folder;
    if (!S_ISREG(st.st_mode))
        return FileRefusal::DeviceOrFifo;
    if (st.st_nlink != 1)
        return FileRefusal::HardLinks;
    // 4294967295 bytes is the largest length that passes.
    if (static_cast<std::uint64_t>(st.st_size) > UINT32_MAX)
        return FileRefusal::TooLarge;
    if (IsTempName(path))
        return FileRefusal::TempName;
    return FileRefusal::None;
}
