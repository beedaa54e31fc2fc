/*
 * A register is reached in two steps: its index goes to the bank's index port, then its bytes pass
 * in order through that bank's data port. The key and cipher banks have separate port pairs, and
 * reading an index port gives that bank's status. Another select in the same bank between the two
 * steps would redirect the data.
 */
#include "boardlib/board_io.h"

namespace quadwin {

using namespace board;

void BoardIo::WriteKeyBytes(std::uint8_t index, const std::uint8_t *bytes, std::size_t n) {
    SelectKeyRegister(index);
    for (std::size_t i = 0; i < n; ++i)
        bus_.Out8(ports_.keyData, bytes[i]);
}

void BoardIo::WriteCipherBytes(std::uint8_t index, const std::uint8_t *bytes, std::size_t n) {
    SelectCipherRegister(index);
    for (std::size_t i = 0; i < n; ++i)
        bus_.Out8(ports_.cipherData, bytes[i]);
}

std::uint8_t BoardIo::ReadKeyControl() {
    SelectKeyRegister(kKCtrl);
    return bus_.In8(ports_.keyData);
}

std::uint16_t BoardIo::ReadSlotMask() {
    SelectCipherRegister(kCMask);
    return bus_.In16(ports_.cipherData);
}

void BoardIo::EnableSlot(std::uint16_t slot) {
    // Starting from the board's own mask keeps the other slots as they are: slot 9 on 0x0001 gives
    // 0x0201, sent as 0x01, then 0x02.
    const auto mask = static_cast<std::uint16_t>(ReadSlotMask() | 1u << slot);
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(mask),
                                   static_cast<std::uint8_t>(mask >> 8)};
    WriteKeyBytes(kKMask, bytes, 2);
}

void BoardIo::DisableSlot(std::uint16_t slot) {
    const auto mask = static_cast<std::uint16_t>(ReadSlotMask() & ~(1u << slot));
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(mask),
                                   static_cast<std::uint8_t>(mask >> 8)};
    WriteKeyBytes(kKMask, bytes, 2);
}

bool BoardIo::LoadKey(std::uint16_t slot, const std::uint8_t key[8]) {
    // The slot sits in the high four bits: 3 gives 0x30 and 15 gives 0xF0, while 16 would wrap to
    // slot 0.
    const auto select = static_cast<std::uint8_t>(slot * 16);
    WriteKeyBytes(kKSel1, &select, 1);
    const std::uint8_t zero = 0;
    WriteKeyBytes(kKSel2, &zero, 1);
    WriteKeyBytes(kKData, key, 8);
    for (unsigned i = 0; i < kStatusPollLimit; ++i) {
        if ((bus_.In8(ports_.keyIndex) & kKeyBusy) == 0)
            return true;
    }
    return false;
}

void BoardIo::WriteTestArea(const std::uint8_t bytes[kTestAreaSize]) {
    const std::uint8_t select = kTestAreaSelect;
    WriteKeyBytes(kKSel1, &select, 1);
    WriteKeyBytes(kKSel2, &select, 1);
    WriteKeyBytes(kKData, bytes, kTestAreaSize);
}

void BoardIo::ReadTestArea(std::uint8_t bytes[kTestAreaSize]) {
    // The two select registers are not written here, so the read relies on the selection
    // WriteTestArea left.
    SelectKeyRegister(kKData);
    for (std::size_t i = 0; i < kTestAreaSize; ++i)
        bytes[i] = bus_.In8(ports_.keyData);
}

void BoardIo::WriteMarker(std::uint32_t marker) {
    SelectCipherRegister(kCMark);
    // Low word first: 0x44415551 goes out as 0x5551, then 0x4441.
    bus_.Out16(ports_.cipherData, static_cast<std::uint16_t>(marker));
    bus_.Out16(ports_.cipherData, static_cast<std::uint16_t>(marker >> 16));
}

std::uint32_t BoardIo::ReadMarker() {
    SelectCipherRegister(kCMark);
    // Separate statements fix the order of the two reads; within one expression it would be
    // unspecified.
    const std::uint32_t low = bus_.In16(ports_.cipherData);
    const std::uint32_t high = bus_.In16(ports_.cipherData);
    return high << 16 | low;
}

void BoardIo::ClearKeys() {
    SelectKeyRegister(kKClear);
    bus_.Out16(ports_.keyData, 0);
    bus_.Out16(ports_.keyData, 0);
}

bool BoardIo::WaitCipherStatusClear(std::uint8_t mask) {
    for (unsigned i = 0; i < kStatusPollLimit; ++i) {
        // With several bits in mask, all must be clear in the same read.
        if ((CipherStatus() & mask) == 0)
            return true;
    }
    return false;
}

} // namespace quadwin
