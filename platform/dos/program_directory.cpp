/*
 * Cuts the target of /proc/self/exe after its last slash: /opt/app/run gives /opt/app/.
 */
#include "platform/dos/program_directory.h"

#include <climits>
#include <unistd.h>

namespace dos {

std::string ProgramDirectory() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    // A result filling the buffer may be truncated, so it is refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf)
        return {};
    std::string exe(buf, static_cast<std::size_t>(n));
    std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return {};
    return exe.substr(0, slash + 1);
}

} // namespace dos
