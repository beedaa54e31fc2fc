// The password step at start: a first run sets a new password and writes the new key
// file; otherwise the logon checks the password and loads the key table.
#ifndef VELM_APP_SHELL_STARTUP_LOGON_H
#define VELM_APP_SHELL_STARTUP_LOGON_H

#include <cstdint>

class Configuration;

// The outcome when a key file is there but cannot be taken: its message was shown, and
// the program ends with exit code 1.
inline constexpr std::int16_t STARTUP_KEY_FILE_UNUSABLE = -1;

// 1 when the user has logged on or set up a new password and its key file was written;
// 0 after a cancel, three wrong passwords or an unwritable key file;
// STARTUP_KEY_FILE_UNUSABLE. Only a missing key file starts a first run.
std::int16_t RunStartupLogon(Configuration &config);

#endif
