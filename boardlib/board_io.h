// The register steps of the board's port protocol, as the driver uses them: bank registers,
// slot enabling, key loads, the test area, the marker and the status polls. Every poll reads
// its status port at most kStatusPollLimit times.
#ifndef VELM_BOARDLIB_BOARD_IO_H
#define VELM_BOARDLIB_BOARD_IO_H

#include <cstddef>
#include <cstdint>

#include "platform/board/board_map.h"
#include "platform/board/port_bus.h"

namespace quadwin {

// The board's ports, derived from its base address.
struct PortTable {
    std::uint16_t base;
    std::uint16_t keyIndex;
    std::uint16_t keyData;
    std::uint16_t cipherIndex;
    std::uint16_t cipherData;
    std::uint16_t blockData;
    std::uint16_t memoryAddress;
    std::uint16_t memoryData;
};

constexpr PortTable DerivePortTable(std::uint16_t base) {
    auto at = [base](std::uint16_t offset) { return static_cast<std::uint16_t>(base + offset); };
    return {base,
            at(board::kKeyIndexPort),
            at(board::kKeyDataPort),
            at(board::kCipherIndexPort),
            at(board::kCipherDataPort),
            at(board::kBlockDataPort),
            at(board::kMemoryAddressPort),
            at(board::kMemoryDataPort)};
}

// Far more reads than a working board ever needs; a board that never clears its bit gives
// BOARD_E_TIMEOUT after this many.
inline constexpr unsigned kStatusPollLimit = 100000;

class BoardIo {
  public:
    // ports is read on every access, so a new base in the table takes effect at once.
    BoardIo(board::PortBus &bus, const PortTable &ports) : bus_(bus), ports_(ports) {}

    board::PortBus &Bus() { return bus_; }
    const PortTable &Ports() const { return ports_; }

    void SelectKeyRegister(std::uint8_t index) { bus_.Out8(ports_.keyIndex, index); }
    void SelectCipherRegister(std::uint8_t index) { bus_.Out8(ports_.cipherIndex, index); }
    void WriteKeyBytes(std::uint8_t index, const std::uint8_t *bytes, std::size_t n);
    void WriteCipherBytes(std::uint8_t index, const std::uint8_t *bytes, std::size_t n);
    void WriteCipherByte(std::uint8_t index, std::uint8_t value) {
        WriteCipherBytes(index, &value, 1);
    }
    std::uint8_t ReadKeyControl();

    std::uint16_t ReadSlotMask();
    void EnableSlot(std::uint16_t slot);
    void DisableSlot(std::uint16_t slot);
    // False when the key bank stays busy after the load.
    bool LoadKey(std::uint16_t slot, const std::uint8_t key[8]);

    void WriteTestArea(const std::uint8_t bytes[board::kTestAreaSize]);
    void ReadTestArea(std::uint8_t bytes[board::kTestAreaSize]);

    void WriteMarker(std::uint32_t marker);
    std::uint32_t ReadMarker();
    void ClearKeys();

    std::uint8_t CipherStatus() { return bus_.In8(ports_.cipherIndex); }
    // False when the bits of mask are still set after kStatusPollLimit reads.
    bool WaitCipherStatusClear(std::uint8_t mask);

  private:
    board::PortBus &bus_;
    const PortTable &ports_;
};

} // namespace quadwin

#endif
