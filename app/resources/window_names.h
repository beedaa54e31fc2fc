// The windows the program loads from VELMWIN.DAT by name. The start-up code opens the
// storage with this list, so a window file that lacks one of them fails at once.
#ifndef VELM_APP_RESOURCES_WINDOW_NAMES_H
#define VELM_APP_RESOURCES_WINDOW_NAMES_H

#include <string>
#include <vector>

#include "app/resources/code_ranges.h"

inline const std::vector<std::string> &ProgramWindowNames() {
    static const std::vector<std::string> names = {
        MAIN_WINDOW_NAME,     CRYPT_DIALOG_NAME,    KEYSERVICE_DIALOG_NAME, PASSWORD_DIALOG_NAME,
        PROGRESS_WINDOW_NAME, HARDWARE_DIALOG_NAME, ABOUT_DIALOG_NAME,      INFO_DIALOG_NAME};
    return names;
}

// The file name of the window file in the program directory.
inline constexpr const char *kWindowFileName = "VELMWIN.DAT";

#endif
