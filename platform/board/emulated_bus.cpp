/*
 * Routes each port access to the device whose window holds the port, passing on the offset into
 * that window. Accesses are counted before the lookup; those that find no device are also counted
 * as unanswered, and reads then give all ones while writes vanish.
 */
#include "platform/board/emulated_bus.h"

#include <algorithm>
#include <cstring>

namespace board {

PortDevice &EmulatedBus::Plug(std::uint16_t base, std::uint16_t span,
                              std::unique_ptr<PortDevice> device) {
    // Only a device at the same base is removed. Windows at different bases may overlap, and Find
    // then picks the one plugged in first.
    Unplug(base);
    slots_.push_back(Slot{base, span, std::move(device)});
    return *slots_.back().device;
}

void EmulatedBus::Unplug(std::uint16_t base) {
    std::erase_if(slots_, [base](const Slot &s) { return s.base == base; });
}

void EmulatedBus::UnplugAll() {
    slots_.clear();
}

// The interrupt flag is state, not a count, so it is kept.
void EmulatedBus::ResetCounts() {
    accesses_ = unanswered_ = disables_ = 0;
}

PortDevice *EmulatedBus::Find(std::uint16_t port, std::uint16_t &offset) {
    for (const Slot &s : slots_) {
        // The lower bound must be tested first, since below the base the difference is negative
        // and would pass the span test. Port 0x304 in a window at 0x300 gives offset 4. Without a
        // match, offset stays unset.
        if (port >= s.base && port - s.base < s.span) {
            offset = static_cast<std::uint16_t>(port - s.base);
            return s.device.get();
        }
    }
    return nullptr;
}

std::uint8_t EmulatedBus::In8(std::uint16_t port) {
    ++accesses_;
    std::uint16_t offset;
    if (PortDevice *d = Find(port, offset))
        return d->Read8(offset);
    ++unanswered_;
    return 0xFF;
}

std::uint16_t EmulatedBus::In16(std::uint16_t port) {
    ++accesses_;
    std::uint16_t offset;
    if (PortDevice *d = Find(port, offset))
        return d->Read16(offset);
    ++unanswered_;
    return 0xFFFF;
}

void EmulatedBus::Out8(std::uint16_t port, std::uint8_t value) {
    ++accesses_;
    std::uint16_t offset;
    if (PortDevice *d = Find(port, offset))
        return d->Write8(offset, value);
    ++unanswered_;
}

void EmulatedBus::Out16(std::uint16_t port, std::uint16_t value) {
    ++accesses_;
    std::uint16_t offset;
    if (PortDevice *d = Find(port, offset))
        return d->Write16(offset, value);
    ++unanswered_;
}

void EmulatedBus::InWords(std::uint16_t port, std::uint8_t *bytes, std::size_t words) {
    accesses_ += words;
    std::uint16_t offset;
    if (PortDevice *d = Find(port, offset))
        return d->ReadWords(offset, bytes, words);
    unanswered_ += words;
    std::memset(bytes, 0xFF, 2 * words);
}

void EmulatedBus::OutWords(std::uint16_t port, const std::uint8_t *bytes, std::size_t words) {
    accesses_ += words;
    std::uint16_t offset;
    if (PortDevice *d = Find(port, offset))
        return d->WriteWords(offset, bytes, words);
    unanswered_ += words;
}

// Calls do not nest: one enable undoes several disables, though each disable is counted.
void EmulatedBus::DisableInterrupts() {
    interruptsEnabled_ = false;
    ++disables_;
}

void EmulatedBus::EnableInterrupts() {
    interruptsEnabled_ = true;
}

} // namespace board
