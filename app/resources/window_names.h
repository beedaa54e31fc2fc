// The windows the program loads from VELMWIN.DAT by name. The start-up code opens the
// storage with this list, so a window file that lacks one of them fails at once.
#ifndef VELM_APP_RESOURCES_WINDOW_NAMES_H
#define VELM_APP_RESOURCES_WINDOW_NAMES_H

#include <string>
#include <vector>

inline const std::vector<std::string> &ProgramWindowNames() {
    static const std::vector<std::string> names = {
        "MAIN_WINDOW",     "CRYPT_DIALOG",    "KEYSERVICE1_DIALOG", "PASSWORD_DIALOG",
        "PROGRESS_WINDOW", "HARDWARE_DIALOG", "ABOUT_DIALOG",       "INFO_DIALOG"};
    return names;
}

// The file name of the window file in the program directory.
inline constexpr const char *kWindowFileName = "VELMWIN.DAT";

#endif
