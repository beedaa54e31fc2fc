// The two temporary names of a file: the output name that receives the new contents and
// the set-aside name, formed from the path cut at its last '.' and the endings ".$NN"
// and ".$MM" (NN the temp-name number, MM the next one, in upper-case hexadecimal).
#ifndef VELM_APP_FILECRYPT_TEMP_NAMES_H
#define VELM_APP_FILECRYPT_TEMP_NAMES_H

#include <cstdint>
#include <string>

struct TempNames {
    std::string output;   // base + ".$" + number
    std::string setAside; // base + ".$" + (number + 1) mod 256
};

TempNames MakeTempNames(const std::string &path, std::uint8_t number);

// The temp-name number for path: the low byte of the process id, raised (modulo 256)
// until neither temporary name equals path itself.
std::uint8_t ChooseTempNumber(const std::string &path);

#endif
