// The password step at start: a first run sets a new password and writes the new key
// file; otherwise the logon checks the password and loads the key table.
#ifndef VELM_APP_SHELL_STARTUP_LOGON_H
#define VELM_APP_SHELL_STARTUP_LOGON_H

#include <cstdint>

class Configuration;

// 1 when the user has logged on or set up a new password and its key file was written;
// 0 after a cancel, three wrong passwords or an unwritable key file.
std::int16_t RunStartupLogon(Configuration &config);

#endif
