/*
 * Combines two controls, because a core size limit alone does not bind dumps piped to a program.
 */
#include "platform/dos/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace dos {

void SwitchOffCoreDumps() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const struct rlimit none = {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace dos
