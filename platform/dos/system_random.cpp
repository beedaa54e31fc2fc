/*
 * Asks getrandom for the missing bytes until the buffer is full; an error other than an
 * interruption ends the program.
 */
#include "platform/dos/system_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace dos {

void FillFromSystemRandom(void *buf, std::size_t n) {
    auto *p = static_cast<unsigned char *>(buf);
    while (n > 0) {
        ssize_t got = ::getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            std::fputs("velm: das Betriebssystem liefert keine Zufallszahlen\n", stderr);
            std::abort();
        }
        // A call may deliver fewer bytes than asked.
        p += got;
        n -= static_cast<std::size_t>(got);
    }
}

} // namespace dos
