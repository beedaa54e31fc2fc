// The main window's status line: a fixed default line, and while the user moves through
// the menu the help line of the highlighted item, found by its help context.
#ifndef VELM_APP_SHELL_STATUS_LINE_H
#define VELM_APP_SHELL_STATUS_LINE_H

#include <array>

namespace kit {
class Object;
struct Event;
} // namespace kit

inline constexpr const char *STATUS_BAR_TEXT_NAME = "STATUS_BAR_TEXT";
inline constexpr const char *DEFAULT_STATUS_LINE =
    "VELM-Crypt  Dateien mit DES ver- und entschlüsseln  (F10: Menü, F1: Hilfe)";

struct HelpLine {
    int helpContext;
    const char *text;
};

// In this order, ended by the pair with context 0.
inline constexpr std::array<HelpLine, 13> HELP_LINES = {{
    {4, "Schlüssel erstellen, anzeigen oder löschen"},
    {1, "Dateien verschlüsseln"},
    {2, "Dateien entschlüsseln"},
    {21, "Logon-Passwort wechseln"},
    {3, "Programm verlassen"},
    {5, "Chipkarte initialisieren"},
    {6, "Chipkarte kopieren"},
    {7, "Chipkarte löschen"},
    {8, "Schlüssel in Chipkarte laden"},
    {10, "Einstellungen für die Verschlüsselungshardware"},
    {11, "Allgemeine Hilfestellung"},
    {12, "Über VELM-Crypt"},
    {0, nullptr},
}};

// The help line of a help context, or the default line when the table has none.
const char *StatusLineFor(int helpContext);

// Called for an item's user-function codes other than select: on KIT_CURRENT shows the
// item's help line in the top window's STATUS_BAR_TEXT, on KIT_NOT_CURRENT the default
// line; ignores every other code and windows without that field. Always 0.
int StatusLineFunction(kit::Object *item, kit::Event &event, int code);

#endif
