// The crypt dialog "CRYPT_DIALOG": the controls the program finds by number, the events
// its buttons and list entries send, and the numbers of the drive list's entries.
#ifndef VELM_APP_RESOURCES_CRYPT_DIALOG_CODES_H
#define VELM_APP_RESOURCES_CRYPT_DIALOG_CODES_H

#include "app/resources/code_range.h"

inline constexpr const char *CRYPT_DIALOG_NAME = "CRYPT_DIALOG";

// Controls.
inline constexpr int CRYPT_FILE_LIST = 5;       // files of the current directory
inline constexpr int CRYPT_START_BUTTON = 18;   // "~Verschlüsseln" or "~Entschlüsseln"
inline constexpr int CRYPT_CHOSEN_LIST = 21;    // the chosen files, one full path an entry
inline constexpr int CRYPT_DIRECTORY_LIST = 33; // the current path and its subdirectories
inline constexpr int CRYPT_KEY_CHOOSER = 63;    // one entry per key name
inline constexpr int CRYPT_DRIVE_LIST = 102;    // one entry per drive
inline constexpr int CRYPT_BOARD_BOX = 540;     // use the cipher board
inline constexpr int CRYPT_LOG_BOX = 541;       // write the log
inline constexpr int CRYPT_SEAL_BOX = 542;      // create or check the file seal

static_assert(AllDistinct({CRYPT_FILE_LIST, CRYPT_START_BUTTON, CRYPT_CHOSEN_LIST,
                           CRYPT_DIRECTORY_LIST, CRYPT_KEY_CHOOSER, CRYPT_DRIVE_LIST,
                           CRYPT_BOARD_BOX, CRYPT_LOG_BOX, CRYPT_SEAL_BOX}));

// The drive list's entries are numbered DRIVE_ENTRY_FIRST + the drive's index.
inline constexpr CodeRange DRIVE_ENTRY_NUMBERS{10100, 10499};
inline constexpr int DRIVE_ENTRY_FIRST = DRIVE_ENTRY_NUMBERS.first;

// Events.
inline constexpr CodeRange CRYPT_CODES{10500, 10599};

inline constexpr int CRYPT_ADD_SELECTED = 10500;
inline constexpr int CRYPT_ADD_ALL = 10501;
inline constexpr int CRYPT_REMOVE_SELECTED = 10502;
inline constexpr int CRYPT_REMOVE_ALL = 10503;
inline constexpr int CRYPT_TOGGLE_BOARD = 10504;
inline constexpr int CRYPT_TOGGLE_LOG = 10505; // also posted by a batch whose log write failed
inline constexpr int CRYPT_START = 10510;
inline constexpr int CRYPT_CLOSE = 10511;
inline constexpr int CRYPT_TOGGLE_SEAL = 10512;
inline constexpr int CRYPT_DRIVE = 10530;       // text: the drive name
inline constexpr int CRYPT_DIRECTORY = 10531;   // text: a full path or a subdirectory name
inline constexpr int CRYPT_ADD_FILE = 10532;    // text: a file name
inline constexpr int CRYPT_REMOVE_FILE = 10534; // text: a chosen path
inline constexpr int CRYPT_KEY = 10535;         // text: a key name
inline constexpr int CRYPT_HELP = 10550;

static_assert(CRYPT_CODES.HoldsAll({CRYPT_ADD_SELECTED, CRYPT_ADD_ALL, CRYPT_REMOVE_SELECTED,
                                    CRYPT_REMOVE_ALL, CRYPT_TOGGLE_BOARD, CRYPT_TOGGLE_LOG,
                                    CRYPT_START, CRYPT_CLOSE, CRYPT_TOGGLE_SEAL, CRYPT_DRIVE,
                                    CRYPT_DIRECTORY, CRYPT_ADD_FILE, CRYPT_REMOVE_FILE, CRYPT_KEY,
                                    CRYPT_HELP}));

#endif
