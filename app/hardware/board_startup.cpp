/*
 * Starts the board and records the outcome in the configuration, for the start-up check and the
 * settings dialog alike.
 */
#include "app/hardware/board_startup.h"

#include "app/keys/configuration.h"
#include "boardlib/quadrel.h"

std::uint16_t StartBoard(Configuration &config, std::uint16_t address) {
    const std::uint16_t result = INITQUADREL(address);
    // Both fields are set either way, so a failed start also clears an address that was in use
    // before.
    config.boardInUse = result == 0 ? 1 : 0;
    config.boardAddress = result == 0 ? address : 0;
    return result;
}

std::int16_t CheckBoardAtStartup(Configuration &config) {
    // Taken before the address is read; SaveBoardSettings later compares the file with this
    // snapshot. Its failure does not stop the check.
    ReadBoardSettingsSnapshot(config.programDirectory, config.settingsFileSeen);
    const std::uint16_t address = BoardAddressFromSettingsFile(config.programDirectory);
    if (address == 0) {
        config.boardInUse = 0;
        config.boardAddress = 0;
        return 0;
    }
    return StartBoard(config, address) == 0 ? 0 : -1;
}

std::int16_t SaveBoardSettings(Configuration &config, const BoardSettingsRecord &record) {
    const int result =
        WriteBoardSettingsFile(config.programDirectory, record, config.settingsFileSeen);
    if (result == BOARD_SETTINGS_CHANGED)
        return BOARD_SETTINGS_CHANGED;
    return result == 0 ? 0 : -1;
}
