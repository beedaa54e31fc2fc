/*
 * Makes requests to a cipher entry point and supplies the data and library instances that tests
 * run it on. Call packs its arguments into one request record, and Crypt builds on it, deriving
 * the block count from the buffer and recording a test failure if the result is not 0.
 * FreshLibrary copies the shared library into a new folder, loads that copy and looks up its
 * cipher function, which can then be passed to either.
 */
#include "tests/softcipher/des_harness.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <random>
#include <stdexcept>

namespace sorvtest {

std::uint16_t Call(CipherCall cipher, std::uint16_t mode, const std::uint8_t *input,
                   std::uint8_t *output, std::uint16_t blockCount, const std::uint8_t *key,
                   const std::uint8_t *iv) {
    CRYPTPARAM request{input, output, key, iv, 0, mode, blockCount};
    return cipher(&request);
}

Bytes Crypt(CipherCall cipher, std::uint16_t mode, const Bytes &input, const Bytes *key,
            const Bytes *iv) {
    Bytes output(input.size());
    // The length must be a multiple of 8 and at most 65535 blocks, as the count has 16 bits.
    const std::uint16_t result = Call(cipher, mode, input.data(), output.data(),
                                      static_cast<std::uint16_t>(input.size() / 8),
                                      key ? key->data() : nullptr, iv ? iv->data() : nullptr);
    EXPECT_EQ(result, 0);
    return output;
}

Bytes RandomBytes(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 generator(seed);
    Bytes out(n);
    for (auto &b : out)
        b = static_cast<std::uint8_t>(generator());
    return out;
}

FreshLibrary::FreshLibrary() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sorvwin-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    const auto copy = dir_ / "libsorvwin.so";
    std::filesystem::copy_file(SORVWIN_LIBRARY, copy);
    // The loader recognises a file it has already loaded and would return that same instance, so
    // the separate copy is what gives this object its own static data.
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        throw std::runtime_error(dlerror());
    sorvane_ = reinterpret_cast<CipherCall>(Symbol("SORVANE"));
    if (sorvane_ == nullptr)
        throw std::runtime_error("SORVANE not exported");
}

FreshLibrary::~FreshLibrary() {
    if (handle_ != nullptr)
        dlclose(handle_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void *FreshLibrary::Symbol(const char *name) const {
    return dlsym(handle_, name);
}

} // namespace sorvtest
