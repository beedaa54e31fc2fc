// The engine's output against the file the format's definition gives (built with
// nettle in file_image_fixture.h) for the same plain text, key, attributes and initial
// value, the last read back from the file itself.
#ifndef VELM_TESTS_APP_FILECRYPT_ENGINE_REFERENCE_H
#define VELM_TESTS_APP_FILECRYPT_ENGINE_REFERENCE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/app/filecrypt/engine_fixture.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace engine_test {

inline std::vector<std::uint8_t> Bytes(const std::string &s) {
    return {s.begin(), s.end()};
}

// The engine's output must equal the file the format's definition gives for the same
// plain text, key, attributes and initial value (which is read back from the file).
inline void ExpectReferenceFile(const std::string &encrypted, const std::string &plain, bool sealed,
                                std::uint8_t attributes) {
    ASSERT_GE(encrypted.size(), fixture::kHeaderSize);
    fixture::FileRecipe recipe;
    recipe.plain = Bytes(plain);
    std::memcpy(recipe.userKey.data(), kKey, 8);
    recipe.sealed = sealed;
    recipe.attributes = attributes;
    const fixture::Block fileKey = fixture::FileKeyOf(recipe);
    recipe.iv = reference::Decrypt(fileKey.data(),
                                   reinterpret_cast<const std::uint8_t *>(encrypted.data()) +
                                       fixture::kIvBlock);
    EXPECT_EQ(Bytes(encrypted), fixture::BuildFile(recipe));
}

} // namespace engine_test

#endif
