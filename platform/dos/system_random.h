// Random bytes from the operating system (getrandom), for everything that must not be
// guessed: master keys, generated keys and the initial value of every encrypted file.
#ifndef VELM_PLATFORM_DOS_SYSTEM_RANDOM_H
#define VELM_PLATFORM_DOS_SYSTEM_RANDOM_H

#include <cstddef>

namespace dos {

// Fills n bytes. Never hands out bytes that are not random: when the system has none to
// give, the program ends with a message.
void FillFromSystemRandom(void *buf, std::size_t n);

} // namespace dos

#endif
