// The main window's command codes: the value each menu item sends when it is chosen,
// and the help context that names its help line and help topic.
#ifndef VELM_APP_SHELL_COMMANDS_H
#define VELM_APP_SHELL_COMMANDS_H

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
inline constexpr int CMD_ABOUT_ALT = 11000;      // taken like CMD_ABOUT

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
