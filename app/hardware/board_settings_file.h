// The settings file RODURADA.INI: 16 bytes, the board's I/O base address little-endian
// in bytes 1-2 and zeros elsewhere. Reading looks only at bytes 1-2; writing always
// gives the whole record and replaces the file in one step, never leaving half a file.
#ifndef VELM_APP_HARDWARE_BOARD_SETTINGS_FILE_H
#define VELM_APP_HARDWARE_BOARD_SETTINGS_FILE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/atomic_replace.h"

inline constexpr const char *BOARD_SETTINGS_FILE_NAME = "RODURADA.INI";
inline constexpr const char *BOARD_SETTINGS_TEMP_NAME = "RODURADA.IN~";
inline constexpr std::size_t BOARD_SETTINGS_SIZE = 16;

using BoardSettingsRecord = std::array<std::uint8_t, BOARD_SETTINGS_SIZE>;

// The four base addresses at which a board can sit.
inline constexpr std::array<std::uint16_t, 4> BOARD_ADDRESSES = {0x200, 0x220, 0x300, 0x320};

constexpr bool IsBoardAddress(std::uint16_t address) {
    for (std::uint16_t a : BOARD_ADDRESSES)
        if (a == address)
            return true;
    return false;
}

// The record that names `address`: byte 0 zero, bytes 1-2 the address, bytes 3-15 zero.
constexpr BoardSettingsRecord MakeBoardSettingsRecord(std::uint16_t address) {
    BoardSettingsRecord record{};
    record[1] = static_cast<std::uint8_t>(address & 0xFF);
    record[2] = static_cast<std::uint8_t>(address >> 8);
    return record;
}

// The address that bytes 1-2 of a record hold, whatever the other bytes are.
constexpr std::uint16_t AddressOfRecord(const BoardSettingsRecord &record) {
    return static_cast<std::uint16_t>(record[1] | (record[2] << 8));
}

// Reads the first 16 bytes of RODURADA.INI in `programDirectory` (ending in '/') into
// `record`. 0, or -1 when the file is missing, cannot be read, is not a regular file or
// holds fewer than 16 bytes.
int ReadBoardSettingsFile(const std::string &programDirectory, BoardSettingsRecord &record);

// The board address the settings file names: one of BOARD_ADDRESSES, or 0 when the file
// cannot be read or names another value.
std::uint16_t BoardAddressFromSettingsFile(const std::string &programDirectory);

// Reads RODURADA.INI whole, as it is to be found again before it is replaced. 0 or -1.
int ReadBoardSettingsSnapshot(const std::string &programDirectory, dos::FileSnapshot &seen);

// The result of WriteBoardSettingsFile when the file is no longer the one `seen` shows.
inline constexpr int BOARD_SETTINGS_CHANGED = -2;

// Replaces RODURADA.INI in `programDirectory` with the record, through RODURADA.IN~
// beside it, under the program directory's lock and only while the file is still the one
// `seen` shows (then updated): on failure the old file is kept as it was. 0, -1 or
// BOARD_SETTINGS_CHANGED.
int WriteBoardSettingsFile(const std::string &programDirectory, const BoardSettingsRecord &record,
                           dos::FileSnapshot &seen);

#endif
