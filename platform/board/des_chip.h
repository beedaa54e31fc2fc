// The DES chip of the emulated board, on nettle's DES: three key stages (encrypt, decrypt,
// encrypt), which are single DES when all three hold the same key; ECB or CBC by the mode
// byte. It holds its key schedules only between Start and Stop and wipes them there.
#ifndef VELM_PLATFORM_BOARD_DES_CHIP_H
#define VELM_PLATFORM_BOARD_DES_CHIP_H

#include <nettle/des.h>

#include <array>
#include <cstdint>

namespace board {

class DesChip {
  public:
    using Block = std::array<std::uint8_t, 8>;

    DesChip() = default;
    DesChip(const DesChip &) = delete;
    DesChip &operator=(const DesChip &) = delete;
    ~DesChip() { Stop(); }

    // mode: chaining nibble x 16 + direction nibble; chaining 1 is CBC, any other value ECB,
    // direction 0 encrypts, any other value decrypts. wrong: flip an output bit of every block.
    void Start(const std::uint8_t *const keys[3], const Block &iv, std::uint8_t mode, bool wrong);
    void Stop();
    Block Process(const Block &in);

  private:
    Block Cipher(const Block &in) const;

    des_ctx stage_[3] = {};
    bool single_ = true;
    bool cbc_ = false;
    bool decrypt_ = false;
    bool wrong_ = false;
    Block chain_ = {};
};

} // namespace board

#endif
