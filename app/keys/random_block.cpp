/*
 * Builds random blocks byte by byte from masked 16-bit system draws.
 */
#include "app/keys/random_block.h"

#include "platform/dos/system_random.h"
#include "shared/wipe.h"

void SeedRandomGenerator(unsigned) {}

int RandomDraw() {
    std::uint16_t raw;
    dos::FillFromSystemRandom(&raw, sizeof raw);
    int draw = raw & 0x7FFF;
    SecureWipe(&raw, sizeof raw);
    return draw;
}

void RandomBytes(std::uint8_t *out, std::size_t n) {
    // 32768 is 128 times 256, so the modulo favours no byte value.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(RandomDraw() % 256);
}

void RandomBlock(std::uint8_t *out8) {
    RandomBytes(out8, 8);
}
