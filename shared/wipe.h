// Wiping secrets: a wipe the compiler may not remove, and a small buffer that wipes
// itself when it goes out of scope. Every copy of key material passes through these.
#ifndef VELM_SHARED_WIPE_H
#define VELM_SHARED_WIPE_H

#include <string.h>

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>

inline void SecureWipe(void *p, std::size_t n) { explicit_bzero(p, n); }

// A fixed-size secret that is zeroed on construction and wiped on destruction.
template <std::size_t N>
struct SecretBytes {
    std::uint8_t b[N] = {};
    SecretBytes() = default;
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    ~SecretBytes() { SecureWipe(b, N); }
    std::uint8_t *data() { return b; }
    const std::uint8_t *data() const { return b; }
    static constexpr std::size_t size() { return N; }
    std::uint8_t &operator[](std::size_t i) { return b[i]; }
    const std::uint8_t &operator[](std::size_t i) const { return b[i]; }
};
#endif

#endif
