// The exit hook of the window manager: asks whether the program is really to end, and
// reminds the user to keep the key file safe.
#ifndef VELM_APP_SHELL_EXIT_CONFIRM_H
#define VELM_APP_SHELL_EXIT_CONFIRM_H

inline constexpr const char *EXIT_QUESTION_TEXT =
    "Achten Sie darauf, daß die Datei \"RODURADA.KEY\"\r\n"
    "nicht zerstört oder gelöscht wird. Diese Datei\r\n"
    "und Ihr Passwort wird benötigt, um verschlüsselte\r\n"
    "Dateien zu entschlüsseln.\r\n"
    "Zu Ihrer Sicherheit sollten Sie sich eine Kopie der\r\n"
    "aktuellen \"RODURADA.KEY\" erstellen.\r\n"
    "\r\n"
    "Wollen Sie das Programm wirklich verlassen ?\r\n";

// KIT_EXIT (1000) when the user answers Ja, else KIT_EXIT_ASK (1011): go on.
int ConfirmExit();

#endif
