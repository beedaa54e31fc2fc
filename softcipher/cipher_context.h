// A DES key schedule and chaining value owned by one caller: SORVANE's work without the
// library's shared key and chaining registers. Each context is independent of every
// other and of the library state, so two threads may run two contexts at once; one
// context serves one thread at a time. Linked into the program from the static library
// sorvcore; the library's exports stay SORVANE, LIBMAIN and WEP.
#ifndef VELM_SOFTCIPHER_CIPHER_CONTEXT_H
#define VELM_SOFTCIPHER_CIPHER_CONTEXT_H

#include <cstddef>
#include <cstdint>

#include "shared/cryptparam.h"
#include "softcipher/key_schedule.h"

namespace sorv {

// Which code runs a request: the fastest this processor offers, or the table-driven
// rounds only (for comparing the two).
enum class CipherPath { kFastest, kTable };

class CipherContext {
  public:
    // The zero key and a zero chaining value, as the library holds them at load.
    CipherContext();
    explicit CipherContext(const std::uint8_t key[8]);
    ~CipherContext(); // wipes key schedule and chaining value
    CipherContext(const CipherContext &) = delete;
    CipherContext &operator=(const CipherContext &) = delete;

    void SetKey(const std::uint8_t key[8]);
    void SetChain(const std::uint8_t chain[8]);
    void GetChain(std::uint8_t chain[8]) const;

    // `count` blocks from in to out, mode decoded as SORVANE decodes it (direction
    // nibble 0 encrypts, chaining nibble 1 is CBC, anything else ECB). In CBC mode the
    // chaining value carries over to the next call. Output may equal input or overlap
    // it at any offset: the result is that of processing the blocks one by one.
    void Process(std::uint16_t mode, const std::uint8_t *in, std::uint8_t *out, std::size_t count,
                 CipherPath path = CipherPath::kFastest);

    // SORVANE on this context: a present key replaces the context's key, a present iv its
    // chaining value, then the request's blocks. Returns 0, as SORVANE does.
    std::uint16_t Request(const CRYPTPARAM &request);

  private:
    KeySchedule schedule_;
    std::uint8_t chain_[8];
};

} // namespace sorv

#endif
