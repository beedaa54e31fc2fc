/*
 * Builds the list of full paths a crypt command works on. CollectFileOperands passes each operand,
 * then each name from the list file, to AddOperand, which either keeps the path or lets Walk
 * gather the regular files below a folder. Lengths are summed along the way for the progress
 * display. An unreadable folder is reported and noted in walkFailure but does not stop the
 * collection, whereas an unreadable list file ends it.
 */
#include "cli/file_operands.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/cipher/result_codes.h"
#include "cli/cli_context.h"
#include "cli/cli_messages.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {

// The error number is passed in by value, so that calls made while the message is put together
// cannot change it.
void ReportUnreadable(const std::string &path, const char *what, int error) {
    std::fprintf(stderr, "velmcrypt: %s %s kann nicht gelesen werden (%s).\n", what,
                 ShownPath(path).c_str(), std::strerror(error));
}

// Adds every regular file below the open folder dirFd (named path) to out, depth first
// in name order; closes dirFd.
void Walk(int dirFd, const std::string &path, FileOperands &out) {
    // On success the DIR owns dirFd and closedir closes it; on failure it is still ours and has to
    // be closed by hand.
    DIR *dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ReportUnreadable(path, "Das Verzeichnis", errno);
        ::close(dirFd);
        out.walkFailure = CRYPT_READ_ERROR;
        return;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // must be 0 before each call. The reset inside the loop covers what emplace_back may have left
    // there.
    errno = 0;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    // The names read before the error are still walked; the failure shows up later in the exit
    // status.
    if (errno != 0) {
        ReportUnreadable(path, "Das Verzeichnis", errno);
        out.walkFailure = CRYPT_READ_ERROR;
    }
    // readdir has no fixed order. Sorting by bytes makes runs repeatable, and so fixes which
    // failing file comes first.
    std::sort(names.begin(), names.end());
    // Avoids a double slash for the root: "/" stays "/", while "/a" becomes "/a/".
    const std::string prefix = path.back() == '/' ? path : path + '/';
    for (const std::string &name : names) {
        struct stat st;
        // Looked up relative to the open folder, so renaming a parent meanwhile does not lead
        // elsewhere. A symbolic link is seen as itself, is neither file nor folder, and is passed
        // over.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the folder was read
        if (S_ISREG(st.st_mode)) {
            out.paths.push_back(prefix + name);
            out.bytes += static_cast<std::uint64_t>(st.st_size);
        } else if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW and O_DIRECTORY make this fail if the folder was swapped for a link or a
            // file after fstatat.
            const int sub = ::openat(::dirfd(dir), name.c_str(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                ReportUnreadable(prefix + name, "Das Verzeichnis", errno);
                out.walkFailure = CRYPT_READ_ERROR;
                continue;
            }
            // Walk closes sub itself. dir stays open meanwhile, because the names that follow are
            // looked up through it.
            Walk(sub, prefix + name, out);
        }
    }
    ::closedir(dir);
}

void AddOperand(const std::string &arg, bool recursive, FileOperands &out) {
    const std::string path = FullPath(arg);
    struct stat st;
    const bool found = ::lstat(path.c_str(), &st) == 0;
    if (recursive && found && S_ISDIR(st.st_mode)) {
        // If the folder cannot be opened, control falls through and the path is kept like a plain
        // operand, so it is not lost without a word.
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            Walk(fd, path, out);
            return;
        }
    }
    out.paths.push_back(path);
    if (found && S_ISREG(st.st_mode))
        out.bytes += static_cast<std::uint64_t>(st.st_size);
}

// The whole list file (standard input for "-"). False after the message.
bool ReadList(const std::string &name, std::string &text) {
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReportUnreadable(name, "Die Dateiliste", errno);
        return false;
    }
    char buffer[65536];
    ssize_t got;
    while ((got = dos::ReadFull(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    // Saved at once, since close may overwrite errno before the message is made.
    const int error = errno;
    if (!standardInput)
        ::close(fd);
    if (got < 0) {
        ReportUnreadable(standardInput ? std::string("(Standardeingabe)") : name, "Die Dateiliste",
                         error);
        return false;
    }
    return true;
}

} // namespace

std::string FullPath(const std::string &arg) {
    std::string dir = dos::DirectoryOf(arg);
    // dir is a prefix of arg when arg has a '/', so its size is where the name starts. Without a
    // '/', the 2 takes off the folder part that arg itself does not contain, which leaves the
    // whole arg as the name.
    std::string name = arg.substr(dir.size() - (arg.find('/') == std::string::npos ? 2 : 0));
    char resolved[PATH_MAX];
    // If the folder cannot be resolved, arg is returned as it was given, so the result is not
    // absolute in every case.
    if (::realpath(dir.c_str(), resolved) == nullptr)
        return arg;
    std::string full = resolved;
    if (full.back() != '/')
        full += '/';
    return full + name;
}

int CollectFileOperands(const ParsedOptions &options, FileOperands &out) {
    const bool recursive = options.Has("recursive");
    const bool fromList = options.Has("files-from");
    if (options.Has("null") && !fromList)
        return UsageError("-0 gilt nur mit --files-from.");
    if (options.operands.empty() && !fromList)
        return UsageError("Keine Datei angegeben.");
    // Operands come before the names of the list, and duplicates are kept: a file named twice is
    // in the list twice.
    for (const std::string &arg : options.operands)
        AddOperand(arg, recursive, out);
    if (!fromList)
        return 0;
    std::string text;
    if (!ReadList(options.Value("files-from"), text))
        return CLI_FAILURE;
    const char separator = options.Has("null") ? '\0' : '\n';
    // A NUL cannot be part of a path, so its presence means the list was made for -0. Without this
    // check several names would run together into one.
    if (separator == '\n' && text.find('\0') != std::string::npos)
        return UsageError(
            "Die Dateiliste enthält ein NUL-Byte; NUL-getrennte Listen mit -0 lesen.");
    // Empty entries are skipped and the last name needs no separator. For "a\n\nb" start goes 0,
    // 2, 3: "a" is added, the empty piece at 2 is dropped, and "b" runs to the end of the text.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            AddOperand(text.substr(start, end - start), recursive, out);
        start = end + 1;
    }
    return 0;
}
