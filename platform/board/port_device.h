// A device on the emulated port bus: it answers the ports of a window [base, base + span)
// and sees each access as an offset into that window.
#ifndef VELM_PLATFORM_BOARD_PORT_DEVICE_H
#define VELM_PLATFORM_BOARD_PORT_DEVICE_H

#include <cstddef>
#include <cstdint>

namespace board {

class PortDevice {
  public:
    virtual ~PortDevice() = default;

    virtual std::uint8_t Read8(std::uint16_t offset) = 0;
    virtual std::uint16_t Read16(std::uint16_t offset) = 0;
    virtual void Write8(std::uint16_t offset, std::uint8_t value) = 0;
    virtual void Write16(std::uint16_t offset, std::uint16_t value) = 0;

    // Repeated word transfers; the default runs Read16 / Write16 word by word.
    virtual void ReadWords(std::uint16_t offset, std::uint8_t *bytes, std::size_t words);
    virtual void WriteWords(std::uint16_t offset, const std::uint8_t *bytes, std::size_t words);
};

} // namespace board

#endif
