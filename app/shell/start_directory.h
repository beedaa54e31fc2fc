// The start directory: the working directory is recorded before main runs and made
// current again when the program exits, whatever the dialogs did in between.
#ifndef VELM_APP_SHELL_START_DIRECTORY_H
#define VELM_APP_SHELL_START_DIRECTORY_H

#include <string>

// The working directory as it was at start (empty when it could not be read).
const std::string &StartDirectory();

#endif
