// The I/O port bus the board library talks through: byte and word reads and writes,
// repeated word transfers on one port, and the processor's interrupt flag. A port where
// no device answers reads as all ones (0xFF, 0xFFFF), as on an ISA bus.
#ifndef VELM_PLATFORM_BOARD_PORT_BUS_H
#define VELM_PLATFORM_BOARD_PORT_BUS_H

#include <cstddef>
#include <cstdint>

namespace board {

class PortBus {
  public:
    virtual ~PortBus() = default;

    virtual std::uint8_t In8(std::uint16_t port) = 0;
    virtual std::uint16_t In16(std::uint16_t port) = 0;
    virtual void Out8(std::uint16_t port, std::uint8_t value) = 0;
    virtual void Out16(std::uint16_t port, std::uint16_t value) = 0;

    // Repeated word transfers on one port, as from or into memory on the PC: word i is
    // bytes[2i] | bytes[2i + 1] << 8.
    virtual void InWords(std::uint16_t port, std::uint8_t *bytes, std::size_t words) = 0;
    virtual void OutWords(std::uint16_t port, const std::uint8_t *bytes, std::size_t words) = 0;

    virtual void DisableInterrupts() = 0;
    virtual void EnableInterrupts() = 0;
};

// The machine's one port bus (the emulated bus of platform/board/emulated_bus.h).
PortBus &SystemPortBus();

} // namespace board

#endif
