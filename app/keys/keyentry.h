// The key record: one named DES key, 41 bytes, the same layout in the key table and in
// the key file. Every field is a byte string; a record that holds no key is all zero.
#ifndef VELM_APP_KEYS_KEYENTRY_H
#define VELM_APP_KEYS_KEYENTRY_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr int KEY_TABLE_SIZE = 16;        // keys in the table and records in the file
inline constexpr std::size_t KEY_TEXT_SIZE = 16; // name and pass phrase, Windows-1252

// Values of KEYENTRY::kind.
inline constexpr std::uint8_t KEY_KIND_VALUE = 0;  // typed in hexadecimal or generated
inline constexpr std::uint8_t KEY_KIND_PHRASE = 1; // made from the pass phrase in `phrase`

struct KEYENTRY {
    std::uint8_t kind;
    char name[KEY_TEXT_SIZE];   // zero-padded; 16 characters have no terminating zero
    char phrase[KEY_TEXT_SIZE]; // kind 1: the pass phrase, zero-padded; kind 0: all zero
    std::uint8_t value[8];      // the DES key
};

static_assert(sizeof(KEYENTRY) == 41 && std::is_standard_layout_v<KEYENTRY> &&
                  std::is_trivially_copyable_v<KEYENTRY>,
              "KEYENTRY is the 41-byte record of the key file");
static_assert(offsetof(KEYENTRY, name) == 1 && offsetof(KEYENTRY, phrase) == 17 &&
              offsetof(KEYENTRY, value) == 33);

// The key file "RODURADA.KEY": check value, wrapped master key, then the 16 records as
// one run of 82 DES blocks (ECB under the master key).
inline constexpr std::size_t KEYFILE_CHECK_OFFSET = 0;
inline constexpr std::size_t KEYFILE_WRAPPED_OFFSET = 8;
inline constexpr std::size_t KEYFILE_RECORDS_OFFSET = 16;
inline constexpr std::size_t KEYFILE_RECORDS_SIZE = KEY_TABLE_SIZE * sizeof(KEYENTRY);
inline constexpr std::size_t KEYFILE_SIZE = KEYFILE_RECORDS_OFFSET + KEYFILE_RECORDS_SIZE;
inline constexpr std::uint16_t KEYFILE_RECORD_BLOCKS = KEYFILE_RECORDS_SIZE / 8;
static_assert(KEYFILE_SIZE == 672 && KEYFILE_RECORDS_SIZE % 8 == 0 && KEYFILE_RECORD_BLOCKS == 82);

#endif
