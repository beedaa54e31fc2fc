/*
 * Copies selected extended attributes from one open file to another. CopyExtendedAttributes
 * fetches the name list, filters it with Copied and moves the values one by one; ReadSized does
 * the sizing for both the list and the values. A failure midway leaves the attributes already set
 * on the target.
 */
#include "platform/dos/extended_attributes.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"

namespace dos {
namespace {

bool Copied(std::string_view name) {
    return name.rfind("user.", 0) == 0 || name == "system.posix_acl_access";
}

// Reads a list or a value whose size may change between the two calls. The size, or -1.
template <typename Call> ssize_t ReadSized(std::vector<char> &buf, Call call) {
    // The first call asks for the size, the second fetches. If the data grew in between, the
    // second fails with ERANGE and the size is asked again, at most four times. Callers must use
    // the returned count, not buf.size(), since the data may also have shrunk.
    for (int tries = 0; tries < 4; ++tries) {
        ssize_t size = call(nullptr, 0);
        // An empty value returns here with buf untouched; the caller then sets an attribute of
        // size 0.
        if (size <= 0)
            return size;
        buf.resize(static_cast<std::size_t>(size));
        ssize_t got = call(buf.data(), buf.size());
        if (got >= 0 || errno != ERANGE)
            return got;
    }
    errno = ERANGE;
    return -1;
}

} // namespace

int CopyExtendedAttributes(int from, int to) {
    FileSystem &fs = Fs();
    std::vector<char> names, value;
    ssize_t listed =
        ReadSized(names, [&](char *p, std::size_t n) { return fs.Flistxattr(from, p, n); });
    if (listed < 0)
        return errno == ENOTSUP ? 0 : -1;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char *name = names.data() + at;
        // Names lie end to end, each closed by a NUL: for "user.a" and "user.bc", at goes from 0
        // to 7 to 15.
        at += std::strlen(name) + 1;
        if (!Copied(name))
            continue;
        ssize_t size = ReadSized(
            value, [&](char *p, std::size_t n) { return fs.Fgetxattr(from, name, p, n); });
        if (size < 0) {
            if (errno == ENODATA) // removed meanwhile
                continue;
            return -1;
        }
        if (fs.Fsetxattr(to, name, value.data(), static_cast<std::size_t>(size)) != 0)
            return -1;
    }
    return 0;
}

} // namespace dos
