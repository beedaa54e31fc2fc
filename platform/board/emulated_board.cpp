/*
 * Runs the board as a state machine whose clock moves one tick per port access. The four port
 * entry points tick first and then decode the offset: an index port picks a register and restarts
 * its position, and the matching data port walks through its bytes or words. Blocks pass from the
 * assembly bytes through input, stage and output registers, which Advance moves on. An access that
 * does not fit the current state is counted as a protocol error rather than stopping anything. A
 * transfer needs its keys, mask, slot selection and a reset pulse in place before the start
 * command.
 */
#include "platform/board/emulated_board.h"

#include <algorithm>
#include <memory>

namespace board {
namespace {

// Works as a wrap-around only because the word count is a power of two, which the assertion
// checks: after word 32767, (32767 + 1) & 32767 is 0.
constexpr std::uint16_t kMemoryMask = EmulatedBoard::kMemoryWords - 1;
static_assert((EmulatedBoard::kMemoryWords & kMemoryMask) == 0);

// A board memory data line stuck at one, for a board whose memory fails.
constexpr std::uint16_t kStuckMemoryBit = 0x0001;

} // namespace

EmulatedBoard::EmulatedBoard(BoardFaults faults) : faults_(faults), memory_(kMemoryWords, 0) {}

// The clock, the injected faults and the running totals of errors and blocks survive, so a test
// can compare them across the power cycle. faulted_ goes back to true, so the chip refuses to
// start until it gets a new reset pulse.
void EmulatedBoard::PowerCycle() {
    chip_.Stop();
    SecureWipe(slots_.data(), slots_.size());
    SecureWipe(keyStaging_.data(), keyStaging_.size());
    testArea_.fill(0);
    std::fill(memory_.begin(), memory_.end(), 0);
    keyIndex_ = cipherIndex_ = 0;
    keyPos_ = cipherPos_ = 0;
    keyControl_ = 0x05;
    keySel1_ = keySel2_ = 0;
    slotMask_ = maskLow_ = 0;
    keyBusyUntil_ = 0;
    route_ = kRouteToPort;
    iv_ = {};
    limit_ = 0;
    keySelect_ = {};
    mode_ = 0;
    lastRun_ = kRunStop;
    faulted_ = true;
    running_ = false;
    marker_ = 0;
    assembled_ = 0;
    inputFull_ = stageFull_ = outputFull_ = false;
    memoryAddress_ = 0;
}

// The slot number wraps at kKeySlots, so a number that is too large reads another slot instead of
// memory past the array.
DesChip::Block EmulatedBoard::SlotKey(std::size_t slot) const {
    DesChip::Block key;
    std::copy_n(slots_.data() + 8 * (slot % kKeySlots), 8, key.begin());
    return key;
}

// Every access is one tick of the board's clock; the pipeline moves on between accesses.
void EmulatedBoard::Tick() {
    ++tick_;
    Advance();
}

// Repeats until no block can move: a finished block leaving the stage makes room for the waiting
// input block on the next pass. A full output register holds up the stage, and through it the
// input, until the driver has read the output.
void EmulatedBoard::Advance() {
    for (;;) {
        if (stageFull_ && !outputFull_ && tick_ >= stageDoneAt_) {
            output_ = stage_;
            outputFull_ = true;
            outputPos_ = 0;
            stageFull_ = false;
        } else if (!stageFull_ && inputFull_) {
            // The result is computed on entry, in the order the blocks arrived; the ticks only
            // delay when it shows. A block entering at tick 10 can reach the output from tick 16
            // on.
            stage_ = chip_.Process(input_);
            stageFull_ = true;
            stageDoneAt_ = tick_ + kCipherTicks;
            inputFull_ = false;
        } else {
            return;
        }
    }
}

std::uint8_t EmulatedBoard::KeyStatus() const {
    return faults_.deaf || tick_ < keyBusyUntil_ ? kKeyBusy : 0;
}

// A deaf or stopped chip reports its input as full and its output as empty, so a polling driver
// sees no chance to write or read. The fault bit is reported in either case.
std::uint8_t EmulatedBoard::CipherStatus() const {
    std::uint8_t status = faulted_ ? kFault : 0;
    if (faults_.deaf || !running_)
        return status | kInputFull | kOutputEmpty;
    if (inputFull_)
        status |= kInputFull;
    if (!outputFull_)
        status |= kOutputEmpty;
    return status;
}

std::uint8_t EmulatedBoard::Read8(std::uint16_t offset) {
    Tick();
    switch (offset) {
    case kKeyIndexPort:
        return KeyStatus();
    case kCipherIndexPort:
        return CipherStatus();
    case kKeyDataPort:
        // Reads and writes share keyPos_, so the control byte can be read once after each index
        // write, and not after a write to it.
        if (keyIndex_ == kKCtrl && keyPos_ == 0) {
            ++keyPos_;
            return keyControl_;
        }
        if (keyIndex_ == kKData && keySel1_ == kTestAreaSelect && keySel2_ == kTestAreaSelect &&
            keyPos_ < kTestAreaSize) {
            return testArea_[keyPos_++];
        }
        break; // key slots cannot be read back
    default:
        break;
    }
    ProtocolError();
    return 0xFF;
}

std::uint16_t EmulatedBoard::Read16(std::uint16_t offset) {
    Tick();
    switch (offset) {
    case kCipherDataPort:
        if (cipherIndex_ == kCMask && cipherPos_ == 0) {
            ++cipherPos_;
            return slotMask_;
        }
        // The low word comes first: a marker of 0x12345678 reads as 0x5678, then 0x1234.
        if (cipherIndex_ == kCMark && cipherPos_ < 2) {
            return static_cast<std::uint16_t>(marker_ >> (16 * cipherPos_++));
        }
        break;
    case kBlockDataPort:
        return ReadBlockWord();
    case kMemoryDataPort: {
        // The address steps after every access, so one address write serves a whole run of words.
        // The stuck bit changes only the word returned, not the stored one.
        std::uint16_t word = memory_[memoryAddress_];
        memoryAddress_ = (memoryAddress_ + 1) & kMemoryMask;
        if (faults_.noMemory)
            word |= kStuckMemoryBit;
        return word;
    }
    default:
        break;
    }
    ProtocolError();
    return 0xFFFF;
}

void EmulatedBoard::Write8(std::uint16_t offset, std::uint8_t value) {
    Tick();
    switch (offset) {
    case kKeyIndexPort:
        keyIndex_ = value;
        keyPos_ = 0;
        return;
    case kKeyDataPort:
        WriteKeyRegister(value);
        return;
    case kCipherIndexPort:
        cipherIndex_ = value;
        cipherPos_ = 0;
        return;
    case kCipherDataPort:
        WriteCipherRegister(value);
        return;
    default:
        ProtocolError();
    }
}

void EmulatedBoard::Write16(std::uint16_t offset, std::uint16_t value) {
    Tick();
    switch (offset) {
    case kKeyDataPort:
        // Clearing takes two word writes, whatever their values; the first alone wipes nothing.
        // The slot mask stays as it was.
        if (keyIndex_ == kKClear && keyPos_ < 2) {
            if (++keyPos_ == 2) {
                SecureWipe(slots_.data(), slots_.size());
                SecureWipe(keyStaging_.data(), keyStaging_.size());
            }
            return;
        }
        break;
    case kCipherDataPort:
        if (cipherIndex_ == kCMark && cipherPos_ < 2) {
            const unsigned shift = 16 * static_cast<unsigned>(cipherPos_++);
            // Replaces one half of the marker and keeps the other: position 0 is the low word,
            // position 1 the high word.
            marker_ = (marker_ & ~(0xFFFFu << shift)) | std::uint32_t{value} << shift;
            return;
        }
        break;
    case kBlockDataPort:
        WriteBlockWord(value);
        return;
    case kMemoryAddressPort:
        memoryAddress_ = value & kMemoryMask;
        return;
    case kMemoryDataPort:
        memory_[memoryAddress_] = value;
        memoryAddress_ = (memoryAddress_ + 1) & kMemoryMask;
        return;
    default:
        break;
    }
    ProtocolError();
}

void EmulatedBoard::WriteKeyRegister(std::uint8_t value) {
    // The position moves on even when the write is then refused, so a driver must write the index
    // again to start over.
    const std::size_t pos = keyPos_++;
    switch (keyIndex_) {
    case kKCtrl:
        if (pos != 0)
            break;
        keyControl_ = value;
        return;
    case kKMask:
        // The low byte waits in maskLow_ until the high byte comes, so the mask changes in one
        // step: 0x34 then 0x12 gives 0x1234. A locked board accepts both bytes without an error
        // but keeps its old mask.
        if (pos == 0) {
            maskLow_ = value;
            return;
        }
        if (pos != 1)
            break;
        if (!faults_.locked)
            slotMask_ = static_cast<std::uint16_t>(maskLow_ | value << 8);
        return;
    case kKSel1:
        if (pos != 0)
            break;
        keySel1_ = value;
        return;
    case kKSel2:
        if (pos != 0)
            break;
        keySel2_ = value;
        return;
    case kKData:
        if (keySel1_ == kTestAreaSelect && keySel2_ == kTestAreaSelect) {
            if (pos >= kTestAreaSize)
                break;
            testArea_[pos] = value;
            return;
        }
        // The slot number is the high nibble of the first select: 0x30 means slot 3, bytes 24 to
        // 31 of slots_. The low nibble and the second select must be zero.
        if ((keySel1_ & 0x0F) != 0 || keySel2_ != 0 || pos >= 8)
            break;
        keyStaging_[pos] = value;
        // The key reaches its slot only with the eighth byte, so a broken-off load leaves the old
        // key whole.
        if (pos == 7) {
            // A slot that is not enabled keeps its key.
            const unsigned slot = keySel1_ >> 4;
            if (slotMask_ >> slot & 1)
                std::copy_n(keyStaging_.data(), 8, slots_.data() + 8 * slot);
            SecureWipe(keyStaging_.data(), keyStaging_.size());
            // The busy time runs even if the slot was not enabled. With the last byte at tick 20,
            // status reads busy at 21 and 22 and ready at 23.
            keyBusyUntil_ = tick_ + kKeyLoadTicks;
        }
        return;
    default:
        break;
    }
    ProtocolError();
}

void EmulatedBoard::WriteCipherRegister(std::uint8_t value) {
    const std::size_t pos = cipherPos_++;
    switch (cipherIndex_) {
    case kCRoute:
        if (pos != 0)
            break;
        route_ = value;
        return;
    case kCIv:
        if (pos >= 8)
            break;
        iv_[pos] = value;
        return;
    case kCLimit:
        if (pos >= 3)
            break;
        // Three bytes, lowest first: 0x00, 0x02, 0x00 make a limit of 512 blocks.
        limit_ = (limit_ & ~(0xFFu << 8 * pos)) | std::uint32_t{value} << 8 * pos;
        return;
    case kCKSel:
        // Refusing slot numbers out of range here is what lets Run index slots_ and shift the mask
        // without checking again.
        if (pos >= 3 || value >= kKeySlots)
            break;
        keySelect_[pos] = value;
        return;
    case kCMode:
        if (pos != 0)
            break;
        mode_ = value;
        return;
    case kCRun:
        if (pos != 0)
            break;
        Run(value);
        return;
    default:
        break;
    }
    ProtocolError();
}

void EmulatedBoard::Run(std::uint8_t value) {
    // The value before this one is needed to recognize a reset pulse, which is a reset directly
    // followed by a stop. The pulse clears the fault unless one is injected.
    const std::uint8_t previous = lastRun_;
    lastRun_ = value;
    switch (value) {
    case kRunStart: {
        chip_.Stop();
        running_ = false;
        inputFull_ = stageFull_ = outputFull_ = false;
        assembled_ = 0;
        routedBlocks_ = 0;
        peakInChip_ = 0;
        // The chip runs only when both banks are enabled, no fault is pending and every
        // stage's slot is enabled.
        bool ready = (keyControl_ & kKCtrlEnable) == kKCtrlEnable && !faulted_;
        for (std::uint8_t slot : keySelect_)
            ready = ready && (slotMask_ >> slot & 1);
        // A refused start is no protocol error; the driver can tell only from the status, which
        // stays at input full and output empty.
        if (!ready)
            return;
        const std::uint8_t *keys[3];
        for (int i = 0; i < 3; ++i)
            keys[i] = slots_.data() + 8 * keySelect_[i];
        chip_.Start(keys, iv_, mode_, faults_.wrongDes);
        running_ = true;
        return;
    }
    case kRunStop:
        chip_.Stop();
        running_ = false;
        inputFull_ = stageFull_ = outputFull_ = false;
        assembled_ = 0;
        if (previous == kRunReset)
            faulted_ = faults_.fault;
        return;
    case kRunReset:
        chip_.Stop();
        running_ = false;
        return;
    default:
        ProtocolError();
    }
}

void EmulatedBoard::WriteBlockWord(std::uint16_t word) {
    if (!running_ || (route_ != kRouteToPort && route_ != kRouteToMemory)) {
        ProtocolError();
        return;
    }
    // Low byte first; nothing is ciphered until four words have made up a block.
    assembly_[assembled_++] = static_cast<std::uint8_t>(word);
    assembly_[assembled_++] = static_cast<std::uint8_t>(word >> 8);
    if (assembled_ < 8)
        return;
    assembled_ = 0;

    if (route_ == kRouteToMemory) {
        // Routed output goes straight into board memory, as fast as the words arrive.
        const DesChip::Block out = chip_.Process(assembly_);
        // Blocks beyond the limit still go through the chip and are counted, but are not stored
        // and leave the address alone. With a limit of 2 the third block is dropped; a limit of 0
        // stores none.
        if (routedBlocks_ < limit_) {
            for (std::size_t i = 0; i < 8; i += 2) {
                memory_[memoryAddress_] = static_cast<std::uint16_t>(out[i] | out[i + 1] << 8);
                memoryAddress_ = (memoryAddress_ + 1) & kMemoryMask;
            }
            ++routedBlocks_;
        }
        ++memoryBlocks_;
        return;
    }
    if (inputFull_) {
        ProtocolError(); // overrun: the block is lost
        return;
    }
    input_ = assembly_;
    inputFull_ = true;
    Advance();
    // Only a newly written block can raise the number held, so the peak is taken just here; it can
    // reach 3.
    peakInChip_ = std::max(peakInChip_, unsigned{inputFull_} + stageFull_ + outputFull_);
}

std::uint16_t EmulatedBoard::ReadBlockWord() {
    if (!running_ || route_ != kRouteToPort || !outputFull_) {
        ProtocolError(); // nothing to read: the driver did not wait for output
        return 0xFFFF;
    }
    const auto word =
        static_cast<std::uint16_t>(output_[outputPos_] | output_[outputPos_ + 1] << 8);
    outputPos_ += 2;
    // The register is freed only after the fourth word, and a finished block behind it moves up
    // within the same access.
    if (outputPos_ == 8) {
        outputFull_ = false;
        ++streamedBlocks_;
        Advance();
    }
    return word;
}

// The cast is sound because Plug returns the very device passed in. The reference holds until that
// base is unplugged or replaced.
EmulatedBoard &PlugBoard(EmulatedBus &bus, std::uint16_t base, const BoardFaults &faults) {
    return static_cast<EmulatedBoard &>(
        bus.Plug(base, kPortSpan, std::make_unique<EmulatedBoard>(faults)));
}

} // namespace board
