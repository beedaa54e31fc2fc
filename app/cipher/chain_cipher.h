// A CBC chain over file data that carries its own key and chaining value from one run to
// the next. Software runs go through a cipher context of their own (the library's shared
// registers are never touched, so two chains may run on two threads at once, and long
// decryptions take the library's fastest path); board runs go to the board library in
// requests of at most CIPHER_MAX_BLOCKS blocks, from one thread only.
#ifndef VELM_APP_CIPHER_CHAIN_CIPHER_H
#define VELM_APP_CIPHER_CHAIN_CIPHER_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "shared/wipe.h"
#include "softcipher/cipher_context.h"

class ChainCipher {
  public:
    // cipher is the cipher selector; key and iv are 8 bytes each and copied.
    ChainCipher(std::uint16_t cipher, const std::uint8_t *key, const std::uint8_t *iv);
    ChainCipher(const ChainCipher &) = delete;
    ChainCipher &operator=(const ChainCipher &) = delete;

    // blocks blocks from in to out, which is either in itself or does not overlap it;
    // direction is CP_ENCRYPT or CP_DECRYPT. Returns 0 or CRYPT_BOARD_ERROR, and after a
    // failure every later call fails too.
    int Run(std::uint16_t direction, const std::uint8_t *in, std::uint8_t *out, std::size_t blocks);

    // Whether a run has failed.
    bool Failed() const { return failed_; }
    // The chaining value after the runs so far (8 bytes).
    void Chain(std::uint8_t *chain) const;

  private:
    int RunOnBoard(std::uint16_t direction, const std::uint8_t *in, std::uint8_t *out,
                   std::size_t blocks);

    std::optional<sorv::CipherContext> soft_;
    SecretBytes<8> key_;
    SecretBytes<8> chain_;
    bool failed_ = false;
};

#endif
