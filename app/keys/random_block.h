// The program's random generator. Every draw comes from the operating system (getrandom):
// 15 random bits, 0 to 32767; a random byte is one draw modulo 256. Nothing depends on the
// seed or the time of day; the generator cannot fail (it ends the program rather than
// hand out bytes that are not random).
#ifndef VELM_APP_KEYS_RANDOM_BLOCK_H
#define VELM_APP_KEYS_RANDOM_BLOCK_H

#include <cstddef>
#include <cstdint>

// The start-up seeding call. It stays in the start-up order; the draws ignore it.
void SeedRandomGenerator(unsigned seed);

// One draw, 0 to 32767.
int RandomDraw();

// n bytes, each one draw modulo 256.
void RandomBytes(std::uint8_t *out, std::size_t n);

// 8 random bytes: the raw material of a master key.
void RandomBlock(std::uint8_t *out8);

#endif
