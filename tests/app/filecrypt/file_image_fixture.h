// Encrypted files built in memory from the format's definition, with nettle's DES and
// the field offsets written out here: the reference the header and seal code must meet.
#ifndef VELM_TESTS_APP_FILECRYPT_FILE_IMAGE_FIXTURE_H
#define VELM_TESTS_APP_FILECRYPT_FILE_IMAGE_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/cipher/keycheck.h"
#include "app/cipher/keycheck_tables.h"
#include "tests/support/des_reference.h"

namespace fixture {

using reference::Block;

// Offsets of the header fields.
enum : std::size_t {
    kMagic = 0,
    kReserved6 = 6,
    kPlainLength = 7,
    kReserved11 = 11,
    kIvBlock = 27,
    kKeyCheck = 35,
    kAttrMarker = 43,
    kAttributes = 44,
    kSealFlag = 45,
    kSeal = 46,
    kVersion = 54,
    kReserved55 = 55,
    kHeaderSize = 64
};

inline Block ReferenceOneWay(const Block &x) {
    using namespace velm::keycheck_tables;
    Block a = reference::Encrypt(kOneWayKey1, x.data()),
          b = reference::Encrypt(kOneWayKey2, x.data());
    for (int i = 0; i < 8; ++i)
        a[i] ^= b[i];
    return a;
}

struct FileRecipe {
    std::uint8_t version = 2;
    std::vector<std::uint8_t> plain;
    Block userKey{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    Block iv{'2', '0', '2', '6', '1', '2', '2', '2'};
    bool sealed = true;
    std::uint8_t attributes = 0x21;
};

// The file key the format prescribes: the key variant from version 2 on.
inline Block FileKeyOf(const FileRecipe &recipe) {
    Block key = recipe.userKey;
    if (recipe.version >= 2)
        DeriveKeyVariant(key.data());
    return key;
}

// The seal of a whole file image whose header has seal zero: CBC-MAC from the initial
// value, then the one-way value.
inline Block ReferenceSeal(const std::uint8_t *fileKey, const Block &iv,
                           std::vector<std::uint8_t> image) {
    image.resize((image.size() + 7) / 8 * 8, 0);
    return ReferenceOneWay(reference::CbcEncrypt(fileKey, iv, image.data(), image.size()));
}

inline std::vector<std::uint8_t> BuildFile(const FileRecipe &recipe) {
    const Block key = FileKeyOf(recipe);
    std::vector<std::uint8_t> file(kHeaderSize, 0);
    const std::uint8_t magic[6] = {0xCD, 0x20, 0x5A, 0x4F, 0x56, 0x1A};
    std::memcpy(&file[kMagic], magic, 6);
    std::uint32_t length = std::uint32_t(recipe.plain.size());
    for (int i = 0; i < 4; ++i)
        file[kPlainLength + i] = std::uint8_t(length >> (8 * i));
    Block ivBlock =
        recipe.version >= 1 ? reference::Encrypt(key.data(), recipe.iv.data()) : recipe.iv;
    std::memcpy(&file[kIvBlock], ivBlock.data(), 8);
    Block check = reference::Encrypt(key.data(), velm::keycheck_tables::kMakerTag);
    std::memcpy(&file[kKeyCheck], check.data(), 8);
    file[kAttrMarker] = 0xFF;
    file[kAttributes] = recipe.attributes;
    file[kSealFlag] = recipe.sealed && recipe.version >= 1 ? 0xFF : 0x00;
    file[kVersion] = recipe.version;

    std::vector<std::uint8_t> data = recipe.plain;
    data.resize((data.size() + 7) / 8 * 8, 0);
    reference::CbcEncrypt(key.data(), recipe.iv, data.data(), data.size());
    file.insert(file.end(), data.begin(), data.end());

    if (file[kSealFlag] == 0xFF) {
        Block seal = ReferenceSeal(key.data(), recipe.iv, file);
        std::memcpy(&file[kSeal], seal.data(), 8);
    }
    return file;
}

// The bytes of a version 0 file (no seal) holding plain under the 8-byte key userKey.
inline std::string VersionZeroFile(const std::uint8_t *userKey, const std::string &plain) {
    FileRecipe recipe;
    recipe.version = 0;
    recipe.sealed = false;
    recipe.plain.assign(plain.begin(), plain.end());
    std::memcpy(recipe.userKey.data(), userKey, 8);
    const std::vector<std::uint8_t> image = BuildFile(recipe);
    return std::string(image.begin(), image.end());
}

inline std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = std::uint8_t(i * 7 + 3);
    return v;
}

} // namespace fixture

#endif
