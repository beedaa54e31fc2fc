// The temporary name of a file being processed: its own folder, its own name cut at the
// name's last '.', and the ending ".$NN" (NN a number in upper-case hexadecimal). The
// number a run tries first is the current task's number; a name that is taken is never
// touched, the next number is tried instead.
#ifndef VELM_APP_FILECRYPT_TEMP_NAMES_H
#define VELM_APP_FILECRYPT_TEMP_NAMES_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

// The name for path and number. The name without its last '.' and what follows (the
// whole name when it has none) is shortened, at a character boundary, so that the
// temporary name fits nameMax bytes.
std::string MakeTempName(const std::string &path, std::uint8_t number,
                         std::size_t nameMax = NAME_MAX);

// The current task's number: the low byte of the process id.
std::uint8_t TaskNumber();

// Makes TaskNumber() give number from now on (0 to 255; -1: the process id again), so
// that tests can make two runs meet on one name.
void SetTaskNumber(int number);

#endif
