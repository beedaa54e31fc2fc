// The program directory: the folder that holds the running executable, where the key,
// settings, log and window-definition files live whatever the current directory is.
#ifndef VELM_PLATFORM_DOS_PROGRAM_DIRECTORY_H
#define VELM_PLATFORM_DOS_PROGRAM_DIRECTORY_H

#include <string>

namespace dos {

// The absolute folder of /proc/self/exe, ending in '/'; empty when it cannot be read.
std::string ProgramDirectory();

} // namespace dos

#endif
