/*
 * Splits a repeated transfer into single word accesses at one unchanged offset, low byte first in
 * memory, so that each word has the same side effects on the device as a separate access.
 */
#include "platform/board/port_device.h"

namespace board {

void PortDevice::ReadWords(std::uint16_t offset, std::uint8_t *bytes, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint16_t w = Read16(offset);
        bytes[2 * i] = static_cast<std::uint8_t>(w);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(w >> 8);
    }
}

void PortDevice::WriteWords(std::uint16_t offset, const std::uint8_t *bytes, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) {
        Write16(offset, static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    }
}

} // namespace board
