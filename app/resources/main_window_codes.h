// The main window's command codes: the value each menu item sends when it is chosen.
// The about and information windows it opens have no codes of their own.
#ifndef VELM_APP_RESOURCES_MAIN_WINDOW_CODES_H
#define VELM_APP_RESOURCES_MAIN_WINDOW_CODES_H

#include "app/resources/code_range.h"

inline constexpr const char *MAIN_WINDOW_NAME = "MAIN_WINDOW";
inline constexpr const char *ABOUT_DIALOG_NAME = "ABOUT_DIALOG";
inline constexpr const char *ABOUT_DIRECTORY_NAME = "ABOUT_DIRECTORY"; // its program directory
inline constexpr const char *ABOUT_KEY_FILE_NAME = "ABOUT_KEY_FILE";   // its key file's path
inline constexpr const char *INFO_DIALOG_NAME = "INFO_DIALOG";

inline constexpr CodeRange MAIN_WINDOW_CODES{10000, 10099};

inline constexpr int CMD_ENCRYPT = 10000;         // open the crypt dialog, encryption form
inline constexpr int CMD_DECRYPT = 10001;         // open the crypt dialog, decryption form
inline constexpr int CMD_EXIT = 10002;            // end the program after asking
inline constexpr int CMD_CHANGE_PASSWORD = 10005; // change the logon password
inline constexpr int CMD_KEY_SERVICE = 10010;     // open the key service
inline constexpr int CMD_CARD_INIT = 10020;       // chip-card commands: the information window
inline constexpr int CMD_CARD_COPY = 10021;
inline constexpr int CMD_CARD_ERASE = 10022;
inline constexpr int CMD_CARD_LOAD_KEY = 10023;
inline constexpr int CMD_BOARD_SETTINGS = 10031; // open the board settings
inline constexpr int CMD_HELP = 10040;           // the general help topic
inline constexpr int CMD_ABOUT = 10041;          // open the about window
inline constexpr int CMD_ABOUT_ALT = 10042;      // taken like CMD_ABOUT

static_assert(MAIN_WINDOW_CODES.HoldsAll({CMD_ENCRYPT, CMD_DECRYPT, CMD_EXIT, CMD_CHANGE_PASSWORD,
                                          CMD_KEY_SERVICE, CMD_CARD_INIT, CMD_CARD_COPY,
                                          CMD_CARD_ERASE, CMD_CARD_LOAD_KEY, CMD_BOARD_SETTINGS,
                                          CMD_HELP, CMD_ABOUT, CMD_ABOUT_ALT}));

#endif
