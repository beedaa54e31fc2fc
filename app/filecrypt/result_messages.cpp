/*
 * Maps result codes to fixed message texts, with a numbered fallback for codes that have none.
 * ResultMessageText returns pointers to string literals, which stay valid for the whole run and
 * must not be freed; ResultMessage wraps it for callers that need a text for any code.
 */
#include "app/filecrypt/result_messages.h"

#include "app/cipher/result_codes.h"

const char *ResultMessageText(int code) {
    switch (code) {
    case CRYPT_TEMP_NAME:
        return "Fehler beim Bearbeiten der Datei:";
    case CRYPT_EXCLUDED:
        return "Die Datei darf nicht verschlüsselt werden:";
    case CRYPT_EMPTY_FILE:
        return "Die Datei hat eine Größe von 0 Bytes:";
    case CRYPT_BAD_HEADER:
        return "Die Datei besitzt einen defekten Header:";
    case CRYPT_ENCRYPTED:
        return "Die Datei ist bereits verschlüsselt:";
    case CRYPT_NOT_ENCRYPTED:
        return "Die Datei ist nicht verschlüsselt:";
    case CRYPT_WRONG_KEY:
        return "Falscher Schlüssel für die Datei:";
    case CRYPT_READ_ERROR:
        return "Lesefehler beim Bearbeiten der Datei:";
    case CRYPT_WRITE_ERROR:
        return "Schreibfehler beim Bearbeiten der Datei:";
    case CRYPT_NO_MEMORY:
        return "Nicht genügend Speicher beim Bearbeiten der Datei:";
    // Ends without a colon because no path follows. ShowResultMessage formats this text directly
    // as a string, so it must not become nullptr.
    case CRYPT_LOG_ERROR:
        return "Fehler beim Schreiben der LOG-Datei.\r\n"
               "Die LOG-Datei wird nicht weiter beschrieben";
    // The text asks a question, and its words OK and Abbruch must agree with the buttons
    // ShowResultMessage offers and with what the caller does on each answer.
    case CRYPT_SEAL_MISMATCH:
        return "Dateisiegel-Fehler. Die Datei wurde manipuliert.\r\n"
               "Die Datei kann nicht korrekt entschlüsselt werden.\r\n"
               "Wollen Sie die Datei trotzdem Entschlüsseln (OK)\r\n"
               "oder die verschlüsselte Datei behalten (Abbruch) ?";
    case CRYPT_OLD_VERSION:
        return "Diese Datei wurde mit einer früheren Version\r\n"
               "von VELM-Crypt erstellt und unterstützt damit\r\n"
               "keine Dateiversiegelung:";
    // Also a question with the same two answers, unlike the text for the old version, which only
    // states the fact.
    case CRYPT_NO_SEAL:
        return "Zu der Datei wurde kein Dateisiegel gespeichert.\r\n"
               "Wollen Sie die Datei trotzdem entschlüsseln (OK)\r\n"
               "oder die verschlüsselte Datei behalten (Abbruch) ?";
    case CRYPT_NO_SPACE:
        return "Nicht genügend freier Platz auf dem Datenträger\r\n"
               "zum Bearbeiten der Datei:";
    case CRYPT_BOARD_ERROR:
        return "Verschlüsselungs-Hardwarefehler beim Bearbeiten\r\n"
               "der Datei:";
    // Lets callers tell an unknown code from a known one; ResultMessage relies on it.
    default:
        return nullptr;
    }
}

std::string ResultMessage(int code) {
    if (const char *text = ResultMessageText(code))
        return text;
    // Code 7, for example, would give "Fehler 7 beim Bearbeiten der Datei:".
    return "Fehler " + std::to_string(code) + " beim Bearbeiten der Datei:";
}
