// The program's run from start to end: the window kit, the window file, the configuration,
// the first-run or logon sequence, the main window and the event loop, then the shutdown
// in reverse order. Returns the exit code: 0 after a normal end or a failed logon, 1 when
// the window file cannot be read or a key file is there that cannot be taken.
#ifndef VELM_APP_SHELL_PROGRAM_H
#define VELM_APP_SHELL_PROGRAM_H

#include <memory>
#include <string>

namespace kit {
class Display;
}

inline constexpr const char *WINDOW_FILE_MISSING_TEXT =
    "Die Datei \"VELMWIN.DAT\" wurde nicht gefunden.";
inline constexpr const char *FIRST_KEY_FILE_FAILED_TEXT =
    "Dateifehler beim Sichern der Konfiguration.\r\n"
    "Ihre Schlüssel können nicht gesichert werden.\r\n"
    "Der Datenträger ist schreibgeschützt oder\r\n"
    "besitzt nicht genügend Speicherplatz.\r\n"
    "\r\n"
    "VELM-Crypt wird beendet.";

// The path of the window file in `programDirectory` (which ends in '/').
std::string WindowFilePath(const std::string &programDirectory);

// Runs the program on a display made for it; takes the display over and destroys it last.
int RunProgram(std::unique_ptr<kit::Display> display, const std::string &programDirectory);

#endif
