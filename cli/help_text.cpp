/*
 * Prints the German help and version text to standard output. The text is split into blocks by
 * group of options; PrintCommand picks the blocks that fit one command from the table, while
 * PrintOverview prints them for the whole program. The table does not drive the parsing, so a
 * change to the options or checks of a command has to be made here as well.
 */
#include "cli/help_text.h"

#include <cstdio>

#include "app/filecrypt/cryptheader.h"

#ifndef VELM_VERSION
// Used only when the build does not define VELM_VERSION. It must be a string literal or another C
// string, as PrintVersion prints it with %s.
#define VELM_VERSION "0"
#endif

namespace {

// The strings go straight to printf and fputs, so none may be null. A command without options of
// its own has "" there, as inspect and passwd do.
struct CommandHelp {
    std::string_view name;
    const char *synopsis;
    const char *purpose;
    const char *options; // one option a line
    const char *example;
};

// The blocks shared by several commands stand apart so that the overview and the command pages
// show the same wording. Each line ends in '\n', so blocks can be printed one after another
// without anything between them.
constexpr const char *kKeyOptions =
    "  -k, --key=NAME        den Schlüssel NAME aus der Schlüsseldatei (nach dem Passwort)\n"
    "      --key-hex=ZIFFERN den Schlüssel als 16 Hexadezimalziffern (für Skripte)\n";
constexpr const char *kPasswordOptions =
    "      --password-file=DATEI  das Passwort aus der ersten Zeile von DATEI (nur für den\n"
    "                        Eigentümer lesbar)\n"
    "      --password-fd=N   das Passwort aus der ersten Zeile des offenen Deskriptors N\n";
// Belongs to encrypt, decrypt and check, the commands that collect files through
// CollectFileOperands. cat has its own line for -q in the table because it takes none of the
// others.
constexpr const char *kFileOptions =
    "  -r, --recursive       Verzeichnisse durchlaufen (Tiefe zuerst, nach Namen; nur\n"
    "                        gewöhnliche Dateien, symbolische Verknüpfungen nicht folgen)\n"
    "      --files-from=DATEI  die Dateinamen zeilenweise aus DATEI lesen (- für die\n"
    "                        Standardeingabe)\n"
    "  -0, --null            die Namen aus --files-from sind durch NUL getrennt\n"
    "  -v, --verbose         jede fertige Datei melden\n"
    "  -q, --quiet           nichts ausgeben, nur den Exit-Status setzen\n";

// The order here is the order of the call lines in the overview, and PrintHelp finds a command by
// its exact name. A synopsis of several lines, as for keys, indents its further lines by two
// spaces to match the overview's indent.
constexpr CommandHelp kCommands[] = {
    {"encrypt", "velmcrypt encrypt [OPTIONEN] SCHLÜSSEL DATEI...",
     "Verschlüsselt die Dateien an ihrem Platz.",
     "  -s, --seal            ein Dateisiegel anlegen\n"
     "  -b, --board           mit der Verschlüsselungskarte rechnen\n"
     "  -j, --jobs=N          N Dateien zugleich bearbeiten (Vorgabe: so viele wie\n"
     "                        Prozessoren, höchstens 8; 1 bis 64)\n",
     "velmcrypt encrypt -s -k Archiv -r Briefe"},
    {"decrypt", "velmcrypt decrypt [OPTIONEN] SCHLÜSSEL DATEI...",
     "Entschlüsselt die Dateien an ihrem Platz; das Dateisiegel wird zuerst geprüft.",
     "      --no-seal-check   das Dateisiegel nicht prüfen\n"
     "      --on-seal-error=keep|decrypt  bei falschem oder fehlendem Siegel die Datei\n"
     "                        verschlüsselt lassen (keep, Vorgabe) oder trotzdem entschlüsseln\n"
     "  -b, --board           mit der Verschlüsselungskarte rechnen\n"
     "  -j, --jobs=N          N Dateien zugleich bearbeiten (Vorgabe: so viele wie\n"
     "                        Prozessoren, höchstens 8; 1 bis 64)\n",
     "velmcrypt decrypt -k Archiv Briefe/brief.txt"},
    {"check", "velmcrypt check --for=encrypt|decrypt [OPTIONEN] SCHLÜSSEL DATEI...",
     "Prüft, ob die Dateien zu ver- oder entschlüsseln wären; ändert nichts.",
     "      --for=encrypt|decrypt  die Prüfung vor dem Ver- oder dem Entschlüsseln\n"
     "  -b, --board           mit der Verschlüsselungskarte rechnen\n",
     "velmcrypt check --for=decrypt -k Archiv brief.txt"},
    {"cat", "velmcrypt cat [OPTIONEN] SCHLÜSSEL DATEI...",
     "Schreibt den Klartext verschlüsselter Dateien auf die Standardausgabe und ändert\n"
     "nichts auf der Platte. Das Dateisiegel wird vor dem ersten Byte geprüft.",
     "      --no-seal-check   das Dateisiegel nicht prüfen\n"
     "  -b, --board           mit der Verschlüsselungskarte rechnen\n"
     "  -q, --quiet           keine Meldungen, nur den Exit-Status setzen\n",
     "velmcrypt cat -k Archiv brief.txt | less"},
    {"inspect", "velmcrypt inspect DATEI...",
     "Zeigt den Kopf verschlüsselter Dateien: Version, Klartextlänge, Siegel, Attribute.", "",
     "velmcrypt inspect brief.txt"},
    {"keys",
     "velmcrypt keys list\n"
     "  velmcrypt keys add NAME (--hex=14 ZIFFERN | --phrase=TEXT | --generate)\n"
     "  velmcrypt keys remove NAME",
     "Zeigt, erzeugt und löscht die Schlüssel der Schlüsseldatei.",
     "      --hex=ZIFFERN     der Schlüsselwert als 14 Hexadezimalziffern\n"
     "      --phrase=TEXT     der Schlüssel aus einer Paßphrase\n"
     "      --generate        einen zufälligen Schlüsselwert erzeugen und zeigen\n",
     "velmcrypt keys add Archiv --generate"},
    {"passwd", "velmcrypt passwd",
     "Setzt das Passwort der Schlüsseldatei (beim ersten Mal legt es sie an) oder ändert es.", "",
     "velmcrypt passwd"},
};

// The options CheckOptions lets through for each command, so PrintCommand prints this block
// without a condition.
constexpr const char *kShared =
    "      --dir=VERZEICHNIS  Schlüssel-, Einstellungs- und LOG-Datei aus VERZEICHNIS\n"
    "  -h, --help            diese Hilfe zeigen\n"
    "  -V, --version         die Version zeigen\n";

// Scripts depend on these numbers. They describe what the commands return: the code of the first
// file not done comes before the general failure, so a run with both a failed file and an
// unreadable folder ends with the file's code.
constexpr const char *kExitStatus =
    "Exit-Status:\n"
    "  0        jede Datei wurde bearbeitet\n"
    "  1        ein anderer Fehler (keine Schlüsseldatei, falsches Passwort, unbekannter\n"
    "           Schlüssel, keine Karte)\n"
    "  2        der Aufruf ist falsch\n"
    "  100-180  der Ergebniscode der ersten Datei, die nicht bearbeitet wurde\n";

// The commands that take a key for their work. keys and passwd deal with the key file itself and
// inspect needs no key, so they are left out; PrintCommand adds the password options for keys
// separately.
bool UsesKey(std::string_view name) {
    return name == "encrypt" || name == "decrypt" || name == "check" || name == "cat";
}

// Builds the page from the general to the particular: call and purpose, key options, the command's
// own options, then the file, password and shared blocks where they apply. The blocks go through
// fputs, so a '%' in a help text would be printed as it stands.
void PrintCommand(const CommandHelp &c) {
    std::printf("Aufruf: %s\n%s\n\nOptionen:\n", c.synopsis, c.purpose);
    if (UsesKey(c.name))
        std::fputs(kKeyOptions, stdout);
    std::fputs(c.options, stdout);
    // cat uses a key but has no place here: it takes neither folders nor a file list, and -r or
    // --files-from would be refused.
    if (c.name == "encrypt" || c.name == "decrypt" || c.name == "check")
        std::fputs(kFileOptions, stdout);
    // keys needs the password though it takes no -k. passwd does not get this block.
    if (UsesKey(c.name) || c.name == "keys")
        std::fputs(kPasswordOptions, stdout);
    std::fputs(kShared, stdout);
    std::printf("\n%s\nBeispiel:\n  %s\n", kExitStatus, c.example);
}

// The call lines come from the table, but the options below are written out by hand, with the
// commands they apply to in brackets. A new option must therefore be added here and in the table
// entry of its command.
void PrintOverview() {
    std::fputs("velmcrypt ver- und entschlüsselt Dateien an ihrem Platz mit DES, über die\n"
               "Schlüsseldatei und die LOG-Datei des Fensterprogramms.\n\nAufruf:\n",
               stdout);
    for (const CommandHelp &c : kCommands)
        std::printf("  %s\n", c.synopsis);
    // The help command has no entry in kCommands, so its line is added by hand, and
    // PrintHelp("help") finds nothing.
    std::fputs("  velmcrypt help [BEFEHL]\n\n"
               "SCHLÜSSEL ist -k NAME, --key=NAME (aus der Schlüsseldatei) oder\n"
               "--key-hex=16 Hexadezimalziffern. Das Passwort kommt vom Terminal, aus\n"
               "--password-file, --password-fd oder der Standardeingabe, wenn sie kein\n"
               "Terminal ist.\n\nOptionen:\n",
               stdout);
    std::fputs(kKeyOptions, stdout);
    // A shortened version of the command entries: the default for --jobs and the meaning of keep
    // and decrypt are given on the command pages only.
    std::fputs("  -s, --seal            (encrypt) ein Dateisiegel anlegen\n"
               "      --no-seal-check   (decrypt, cat) das Dateisiegel nicht prüfen\n"
               "      --on-seal-error=keep|decrypt  (decrypt) was bei falschem Siegel geschieht\n"
               "      --for=encrypt|decrypt  (check) welche Prüfung\n"
               "  -b, --board           mit der Verschlüsselungskarte rechnen\n"
               "  -j, --jobs=N          (encrypt, decrypt) N Dateien zugleich\n",
               stdout);
    std::fputs(kFileOptions, stdout);
    std::fputs(kPasswordOptions, stdout);
    std::fputs("      --hex=ZIFFERN, --phrase=TEXT, --generate  (keys add) der neue Schlüssel\n",
               stdout);
    std::fputs(kShared, stdout);
    // This text is a printf format because kExitStatus is put in with %s; a literal percent sign
    // added to it would have to be doubled.
    std::printf("\n%s\nBeispiel:\n  velmcrypt encrypt --seal -k Archiv -r Briefe\n\n"
                "Die Hilfe eines Befehls zeigt \"velmcrypt help BEFEHL\"; mehr steht in "
                "velmcrypt(1).\n",
                kExitStatus);
}

} // namespace

// An empty name prints the overview. For an unknown one nothing is printed and false is returned,
// so the caller can still report the error without help text already on the screen.
bool PrintHelp(std::string_view command) {
    if (command.empty()) {
        PrintOverview();
        return true;
    }
    for (const CommandHelp &c : kCommands)
        if (c.name == command) {
            PrintCommand(c);
            return true;
        }
    return false;
}

// Gives the file format version beside the program's, the one in CRYPT_VERSION_WRITTEN. The braces
// turn the constant into the unsigned that %u expects and refuse to compile if the value would not
// fit.
void PrintVersion() {
    std::printf("velmcrypt %s\nDateiformat: Version %u\n", VELM_VERSION,
                unsigned{CRYPT_VERSION_WRITTEN});
}
