// Starting the encryption board for a run with --board: the address comes from the
// settings file RODURADA.INI in the program directory (bytes 1-2, little-endian).
#ifndef VELM_CLI_BOARD_START_H
#define VELM_CLI_BOARD_START_H

#include <string>

// 0 when the board named in the settings file started; CLI_FAILURE after printing why not.
int StartBoardForRun(const std::string &programDirectory);

#endif
