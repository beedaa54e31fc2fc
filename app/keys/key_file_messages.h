// What both front ends say when the key file is there but cannot be taken, and when
// another program changed it since it was read. The windowed program shows the lines as
// they stand; velmcrypt prints them as one line.
#ifndef VELM_APP_KEYS_KEY_FILE_MESSAGES_H
#define VELM_APP_KEYS_KEY_FILE_MESSAGES_H

inline constexpr const char *KEY_FILE_UNUSABLE_TEXT =
    "Die Schlüsseldatei RODURADA.KEY ist beschädigt oder\r\n"
    "nicht lesbar und wird nicht überschrieben.\r\n"
    "Verschieben Sie sie, um neu zu beginnen.";
inline constexpr const char *KEY_FILE_CHANGED_TEXT =
    "Die Schlüsseldatei wurde inzwischen von einem anderen\r\n"
    "Programm geändert. Bitte starten Sie VELM-Crypt neu.";
// The same for the settings file of the board.
inline constexpr const char *SETTINGS_FILE_CHANGED_TEXT =
    "Die Init-Datei wurde inzwischen von einem anderen\r\n"
    "Programm geändert. Bitte starten Sie VELM-Crypt neu.";

#endif
