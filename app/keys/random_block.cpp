#include "app/keys/random_block.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "shared/wipe.h"

namespace {

void FillFromSystem(void *buf, std::size_t n) {
    auto *p = static_cast<unsigned char *>(buf);
    while (n > 0) {
        ssize_t got = getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            std::fputs("velm: das Betriebssystem liefert keine Zufallszahlen\n", stderr);
            std::abort();
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
}

} // namespace

void SeedRandomGenerator(unsigned) {}

int RandomDraw() {
    std::uint16_t raw;
    FillFromSystem(&raw, sizeof raw);
    int draw = raw & 0x7FFF;
    SecureWipe(&raw, sizeof raw);
    return draw;
}

void RandomBytes(std::uint8_t *out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(RandomDraw() % 256);
}

void RandomBlock(std::uint8_t *out8) {
    RandomBytes(out8, 8);
}
