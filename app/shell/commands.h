// The main window's commands: their codes, and the help context that names each menu
// item's help line and help topic.
#ifndef VELM_APP_SHELL_COMMANDS_H
#define VELM_APP_SHELL_COMMANDS_H

#include "app/resources/main_window_codes.h"

// Help contexts of the menu items.
inline constexpr int HELP_ENCRYPT = 1;
inline constexpr int HELP_DECRYPT = 2;
inline constexpr int HELP_EXIT = 3;
inline constexpr int HELP_KEY_SERVICE = 4;
inline constexpr int HELP_CARD_INIT = 5;
inline constexpr int HELP_CARD_COPY = 6;
inline constexpr int HELP_CARD_ERASE = 7;
inline constexpr int HELP_CARD_LOAD_KEY = 8;
inline constexpr int HELP_BOARD_SETTINGS = 10;
inline constexpr int HELP_GENERAL = 11;
inline constexpr int HELP_ABOUT = 12;
inline constexpr int HELP_CHANGE_PASSWORD = 21;

// Help topics.
inline constexpr int HELP_TOPIC_DEFAULT = 13; // the help system's default
inline constexpr int HELP_TOPIC_MAIN = 18;    // the main window and CMD_HELP

#endif
