// The password change of the main window: the old password first (three attempts), then
// the new one twice. A key file that cannot be written leaves the old password in force,
// in memory and on disk.
#ifndef VELM_APP_SHELL_PASSWORD_CHANGE_H
#define VELM_APP_SHELL_PASSWORD_CHANGE_H

class Configuration;

inline constexpr const char *TOO_MANY_ATTEMPTS_TEXT =
    "Zu viele Versuche bei der Passworteingabe.\r\nDas Programm wird beendet.";
inline constexpr const char *KEY_FILE_WRITE_FAILED_TEXT =
    "Fehler beim Schreiben der Schlüsseldatei";
// A key file with records that cannot be read is never written again, so the password
// held in it cannot change either.
inline constexpr const char *KEY_FILE_DAMAGED_TEXT =
    "Die Schlüsseldatei ist beschädigt und wird nicht verändert.\r\n"
    "Das Passwort wurde nicht verändert.";
inline constexpr const char *PASSWORD_NOT_CHANGED_TEXT =
    "Die Schlüsseldatei konnte nicht geschrieben werden.\r\nDas Passwort wurde nicht verändert.";

// Runs the change. After three wrong old passwords it puts KIT_EXIT in the event queue,
// so that the program ends without the exit question; cancelling or closing a dialog
// changes nothing.
void ChangePassword(Configuration &config);

#endif
