// Starting the encryption board and keeping its setting: the board named in RODURADA.INI
// is started when the main window opens, a confirmed choice is saved there. The outcome
// is the configuration's boardInUse and boardAddress; the board is released with it.
#ifndef VELM_APP_HARDWARE_BOARD_STARTUP_H
#define VELM_APP_HARDWARE_BOARD_STARTUP_H

#include <cstdint>

#include "app/hardware/board_settings_file.h"

class Configuration;

// INITQUADREL(address); on 0 the board is in use at `address`, else boardInUse and
// boardAddress are 0. Returns the board library's result unchanged.
std::uint16_t StartBoard(Configuration &config, std::uint16_t address);

// Starts the board the settings file names. 0: nothing to report (no file, a short file,
// an invalid address, or the board started); -1: a valid address whose board did not start.
std::int16_t CheckBoardAtStartup(Configuration &config);

// Writes the record as RODURADA.INI in the program directory, over the file the check at
// start found only. 0, -1 on failure, or BOARD_SETTINGS_CHANGED when another program
// changed the file meanwhile (nothing written).
std::int16_t SaveBoardSettings(Configuration &config, const BoardSettingsRecord &record);

#endif
