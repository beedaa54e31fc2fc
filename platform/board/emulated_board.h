// The emulated encryption board: 16 key slots behind a slot mask, a 512-byte test area, a
// DES chip with a two-stage pipeline, 64 KB of board memory and a marker register, behind
// the ports of board_map.h. Time is counted in port accesses, so a driver that skips a
// status poll reads wrong data; protocol slips are counted for tests to see.
#ifndef VELM_PLATFORM_BOARD_EMULATED_BOARD_H
#define VELM_PLATFORM_BOARD_EMULATED_BOARD_H

#include <array>
#include <cstdint>
#include <vector>

#include "platform/board/board_map.h"
#include "platform/board/board_setting.h"
#include "platform/board/des_chip.h"
#include "platform/board/emulated_bus.h"
#include "platform/board/port_device.h"
#include "shared/wipe.h"

namespace board {

class EmulatedBoard final : public PortDevice {
  public:
    static constexpr std::size_t kMemoryWords = 32768; // 64 KB: a whole 8191-block request
    static constexpr std::uint64_t kKeyLoadTicks = 3;  // accesses until a key load is done
    static constexpr std::uint64_t kCipherTicks = 6;   // accesses the chip needs per block

    explicit EmulatedBoard(BoardFaults faults = {});

    std::uint8_t Read8(std::uint16_t offset) override;
    std::uint16_t Read16(std::uint16_t offset) override;
    void Write8(std::uint16_t offset, std::uint8_t value) override;
    void Write16(std::uint16_t offset, std::uint16_t value) override;

    // Power off and on again: keys, test area, marker and memory are lost.
    void PowerCycle();
    void SetFaults(const BoardFaults &faults) { faults_ = faults; }

    // What tests look at.
    std::uint64_t ProtocolErrors() const { return protocolErrors_; }
    std::uint32_t Marker() const { return marker_; }
    std::uint16_t SlotMask() const { return slotMask_; }
    std::uint8_t KeyControl() const { return keyControl_; }
    DesChip::Block SlotKey(std::size_t slot) const;
    const std::uint8_t *TestArea() const { return testArea_.data(); }
    std::uint64_t StreamedBlocks() const { return streamedBlocks_; }
    std::uint64_t MemoryBlocks() const { return memoryBlocks_; }
    bool Running() const { return running_; }
    // Most blocks the chip held at once since the last start of a transfer.
    unsigned PeakBlocksInChip() const { return peakInChip_; }

  private:
    void Tick();
    void Advance();
    void ProtocolError() { ++protocolErrors_; }
    std::uint8_t KeyStatus() const;
    std::uint8_t CipherStatus() const;
    void WriteKeyRegister(std::uint8_t value);
    void WriteCipherRegister(std::uint8_t value);
    void Run(std::uint8_t value);
    void WriteBlockWord(std::uint16_t word);
    std::uint16_t ReadBlockWord();

    BoardFaults faults_;
    std::uint64_t tick_ = 0;
    std::uint64_t protocolErrors_ = 0;

    // Key bank.
    std::uint8_t keyIndex_ = 0;
    std::size_t keyPos_ = 0; // unit of a multi-unit register, from its index write
    std::uint8_t keyControl_ = 0x05;
    std::uint8_t keySel1_ = 0;
    std::uint8_t keySel2_ = 0;
    std::uint16_t slotMask_ = 0;
    std::uint16_t maskLow_ = 0;
    std::uint64_t keyBusyUntil_ = 0;
    SecretBytes<kKeySlots * 8> slots_;
    SecretBytes<8> keyStaging_;
    std::array<std::uint8_t, kTestAreaSize> testArea_{};

    // Cipher bank.
    std::uint8_t cipherIndex_ = 0;
    std::size_t cipherPos_ = 0;
    std::uint8_t route_ = kRouteToPort;
    DesChip::Block iv_{};
    std::uint32_t limit_ = 0;
    std::array<std::uint8_t, 3> keySelect_{};
    std::uint8_t mode_ = 0;
    std::uint8_t lastRun_ = kRunStop;
    bool faulted_ = true; // until the first reset pulse
    bool running_ = false;
    std::uint32_t marker_ = 0;
    DesChip chip_;

    // The chip's pipeline: an input register, the cipher stage, an output register.
    std::array<std::uint8_t, 8> assembly_{};
    std::size_t assembled_ = 0; // bytes of the block being written
    bool inputFull_ = false;
    DesChip::Block input_{};
    bool stageFull_ = false;
    DesChip::Block stage_{};
    std::uint64_t stageDoneAt_ = 0;
    bool outputFull_ = false;
    DesChip::Block output_{};
    std::size_t outputPos_ = 0; // bytes of the output block already read
    unsigned peakInChip_ = 0;
    std::uint64_t streamedBlocks_ = 0;
    std::uint64_t memoryBlocks_ = 0;
    std::uint32_t routedBlocks_ = 0;

    // Board memory, in words.
    std::vector<std::uint16_t> memory_;
    std::uint16_t memoryAddress_ = 0;
};

// Plugs a new board with the given faults into bus at base and returns it.
EmulatedBoard &PlugBoard(EmulatedBus &bus, std::uint16_t base, const BoardFaults &faults = {});

} // namespace board

#endif
