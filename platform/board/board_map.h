// The encryption board's port protocol: the ports as offsets from its base address, the
// registers of its key bank and cipher bank, and the status bits. Driver and emulated board
// both speak it.
#ifndef VELM_PLATFORM_BOARD_BOARD_MAP_H
#define VELM_PLATFORM_BOARD_BOARD_MAP_H

#include <cstddef>
#include <cstdint>

namespace board {

// Ports, as offsets from the base address.
inline constexpr std::uint16_t kKeyIndexPort = 1;     // write: register index; read: key status
inline constexpr std::uint16_t kKeyDataPort = 2;      // key bank data, bytes or words
inline constexpr std::uint16_t kCipherIndexPort = 19; // write: register index; read: cipher status
inline constexpr std::uint16_t kCipherDataPort = 20;  // cipher bank data, bytes or words
inline constexpr std::uint16_t kBlockDataPort = 24;   // 4 words in, 4 words out per block
inline constexpr std::uint16_t kMemoryAddressPort = 28; // word address into board memory
inline constexpr std::uint16_t kMemoryDataPort = 30;    // successive words, successive addresses
inline constexpr std::uint16_t kPortSpan = 32;          // ports the board decodes

// Key bank registers.
inline constexpr std::uint8_t kKCtrl = 0x00;  // byte: control; 0x80 and 0x40 enable the banks
inline constexpr std::uint8_t kKClear = 0x02; // two words: wipes every key slot
inline constexpr std::uint8_t kKMask = 0x04;  // two bytes, low first: slot-enable mask
inline constexpr std::uint8_t kKSel1 = 0x05;  // byte: slot x 16 for a key, 0x08 for the test area
inline constexpr std::uint8_t kKSel2 = 0x06;  // byte: 0x00 for a key, 0x08 for the test area
inline constexpr std::uint8_t kKData = 0x07;  // byte stream: 8 key bytes or the test area

// Cipher bank registers.
inline constexpr std::uint8_t kCRoute = 0x00; // byte: where the chip's output goes
inline constexpr std::uint8_t kCIv = 0x03;    // 8 bytes: initial chaining value
inline constexpr std::uint8_t kCLimit = 0x0B; // 3 bytes, low first: blocks routed to memory at most
inline constexpr std::uint8_t kCMask = 0x0E;  // one word read: the slot-enable mask
inline constexpr std::uint8_t kCKSel = 0x10;  // 3 bytes: the key slots of the chip's three stages
inline constexpr std::uint8_t kCMode = 0x13;  // byte: chaining nibble x 16 + direction nibble
inline constexpr std::uint8_t kCRun = 0x14;   // byte: run control
inline constexpr std::uint8_t kCMark = 0x15;  // two words, low first: the driver's marker

inline constexpr std::uint8_t kKCtrlEnable = 0x80 | 0x40;
inline constexpr std::uint8_t kTestAreaSelect = 0x08; // in KSEL1 and KSEL2
inline constexpr std::size_t kTestAreaSize = 512;
inline constexpr std::size_t kKeySlots = 16;

inline constexpr std::uint8_t kRouteToPort = 0x00;
inline constexpr std::uint8_t kRouteToMemory = 0x0A;

inline constexpr std::uint8_t kRunStop = 0x00;
inline constexpr std::uint8_t kRunStart = 0x01;
inline constexpr std::uint8_t kRunReset = 0x08; // followed by kRunStop: a reset pulse

// Status bits.
inline constexpr std::uint8_t kKeyBusy = 0x01;     // key status: a key load is in progress
inline constexpr std::uint8_t kInputFull = 0x02;   // cipher status: not ready for input
inline constexpr std::uint8_t kOutputEmpty = 0x04; // cipher status: no output ready
inline constexpr std::uint8_t kFault = 0x80;       // cipher status: the chip reports a fault

} // namespace board

#endif
