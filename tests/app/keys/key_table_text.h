// Test helpers over the key table and its records: the names of a table as one text,
// and a 41-byte record built from its fields as the key file holds it.
#ifndef VELM_TESTS_APP_KEYS_KEY_TABLE_TEXT_H
#define VELM_TESTS_APP_KEYS_KEY_TABLE_TEXT_H

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "tests/app/keys/keys_reference.h"

// "A,B,C," for a table holding the keys A, B and C.
inline std::string NamesOf(const Configuration &config) {
    std::string names;
    for (int i = 0; i < config.KeyCount(); ++i)
        names.append(KeyTextOf(config.KeyName(i))).append(",");
    return names;
}

// Texts longer than 16 bytes are cut, as in the fields.
inline keystest::Bytes RecordBytes(std::uint8_t kind, std::string_view name,
                                   std::string_view phrase, const keystest::Bytes &value) {
    keystest::Bytes r(41, 0);
    r[0] = kind;
    std::memcpy(&r[1], name.data(), std::min<std::size_t>(name.size(), 16));
    std::memcpy(&r[17], phrase.data(), std::min<std::size_t>(phrase.size(), 16));
    std::memcpy(&r[33], value.data(), 8);
    return r;
}

#endif
