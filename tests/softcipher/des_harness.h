// Helpers for the DES library tests: hex blocks, one SORVANE call per line, and a
// private copy of the library with its own fresh state (zero key and chaining value).
#ifndef VELM_TESTS_SOFTCIPHER_DES_HARNESS_H
#define VELM_TESTS_SOFTCIPHER_DES_HARNESS_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shared/cryptparam.h"
#include "tests/support/hex.h"

namespace sorvtest {

using testhex::Bytes;
using testhex::FromHex;
using testhex::ToHex;
using CipherCall = std::uint16_t (*)(CRYPTPARAM *);

// One request; key and iv may be null, output may equal input.
std::uint16_t Call(CipherCall cipher, std::uint16_t mode, const std::uint8_t *input,
                   std::uint8_t *output, std::uint16_t blockCount, const std::uint8_t *key,
                   const std::uint8_t *iv);

// The same over whole buffers: returns the output of a call out of place.
Bytes Crypt(CipherCall cipher, std::uint16_t mode, const Bytes &input, const Bytes *key,
            const Bytes *iv);

// Random bytes from a seeded generator, so that every run sees the same data.
Bytes RandomBytes(std::size_t n, std::uint64_t seed);

// libsorvwin.so copied to a temporary folder and loaded from there: a library instance
// no other test has touched. Unloaded and removed again on destruction.
class FreshLibrary {
  public:
    FreshLibrary();
    ~FreshLibrary();
    FreshLibrary(const FreshLibrary &) = delete;
    FreshLibrary &operator=(const FreshLibrary &) = delete;

    CipherCall sorvane() const { return sorvane_; }
    void *Symbol(const char *name) const;

  private:
    std::filesystem::path dir_;
    void *handle_ = nullptr;
    CipherCall sorvane_ = nullptr;
};

} // namespace sorvtest

#endif
