// The texts the board settings show: the start-up message for a board that did not
// start, the dialog's message for each board result, and the one for an unwritten file.
#ifndef VELM_APP_HARDWARE_BOARD_MESSAGES_H
#define VELM_APP_HARDWARE_BOARD_MESSAGES_H

#include <cstdint>

#include "boardlib/quadrel.h"

inline constexpr const char *BOARD_STARTUP_FAILED_TEXT =
    "Falsche I/O-Adresse in RODURADA.INI\r\n"
    "Wenn Sie diese geändert haben, stellen sie\r\n"
    "sie bitte im Menu \"Einstellungen\" neu ein.\r\n"
    "Wenn Sie das Board nicht mehr benutzen wollen,\r\n"
    "löschen Sie bitte die Datei RODURADA.INI, um\r\n"
    "diese Meldung zu verhindern.";

inline constexpr const char *BOARD_SETTINGS_NOT_SAVED_TEXT =
    "Fehler beim Schreiben der Init-Datei.\r\n"
    "Die Einstellungen wurden nicht gesichert.";

// The message for a nonzero result of INITQUADREL in the settings dialog.
constexpr const char *BoardResultText(std::uint16_t result) {
    switch (result) {
    case BOARD_E_LOCKED:
        return "Der Board-Zugriff ist gesperrt.";
    case BOARD_E_SELFTEST:
        return "Board-DES-Fehler.";
    case BOARD_E_ACCESS:
        return "Board-Zugriffs-Fehler.";
    default:
        return "Allgemeiner Board-Fehler.";
    }
}

#endif
