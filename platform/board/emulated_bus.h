// The emulated port bus with the devices plugged into it. It counts every port access (a
// word of a repeated transfer counts as one) and keeps the interrupt flag, so tests can see
// what a driver touched and in which interrupt state it left the machine.
#ifndef VELM_PLATFORM_BOARD_EMULATED_BUS_H
#define VELM_PLATFORM_BOARD_EMULATED_BUS_H

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/board/port_bus.h"
#include "platform/board/port_device.h"

namespace board {

class EmulatedBus final : public PortBus {
  public:
    EmulatedBus() = default;
    EmulatedBus(const EmulatedBus &) = delete;
    EmulatedBus &operator=(const EmulatedBus &) = delete;

    // Plugs device into the ports [base, base + span), replacing any device at that base.
    // Returns the device, which the bus owns until it is unplugged.
    PortDevice &Plug(std::uint16_t base, std::uint16_t span, std::unique_ptr<PortDevice> device);
    void Unplug(std::uint16_t base);
    void UnplugAll();

    std::uint8_t In8(std::uint16_t port) override;
    std::uint16_t In16(std::uint16_t port) override;
    void Out8(std::uint16_t port, std::uint8_t value) override;
    void Out16(std::uint16_t port, std::uint16_t value) override;
    void InWords(std::uint16_t port, std::uint8_t *bytes, std::size_t words) override;
    void OutWords(std::uint16_t port, const std::uint8_t *bytes, std::size_t words) override;
    void DisableInterrupts() override;
    void EnableInterrupts() override;

    // Accesses so far, in total and on ports no device answers.
    std::uint64_t AccessCount() const { return accesses_; }
    std::uint64_t UnansweredCount() const { return unanswered_; }
    bool InterruptsEnabled() const { return interruptsEnabled_; }
    std::uint64_t InterruptDisableCount() const { return disables_; }
    void ResetCounts();

  private:
    struct Slot {
        std::uint16_t base;
        std::uint16_t span;
        std::unique_ptr<PortDevice> device;
    };
    // The device answering port, with the port's offset into its window; null if none.
    PortDevice *Find(std::uint16_t port, std::uint16_t &offset);

    std::vector<Slot> slots_;
    std::uint64_t accesses_ = 0;
    std::uint64_t unanswered_ = 0;
    std::uint64_t disables_ = 0;
    bool interruptsEnabled_ = true;
};

// The system's bus, which SystemPortBus() returns. At its first use it plugs in the board
// that the environment variable QUADWIN_BOARD names ("0x300", "0x300:nomemory,deaf", see
// board_setting.h); an unset or unreadable setting plugs in nothing.
EmulatedBus &SystemEmulatedBus();

} // namespace board

#endif
