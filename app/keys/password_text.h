// Password text as the logon and the new-password dialogs take it: Windows-1252, at most
// 16 characters, a new one at least 6, upper-cased with the ISO 8859-1 letter mapping
// before it is checked or stored. Used by the dialogs and by `velmcrypt passwd`.
#ifndef VELM_APP_KEYS_PASSWORD_TEXT_H
#define VELM_APP_KEYS_PASSWORD_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t PASSWORD_MAX_LENGTH = 16;
inline constexpr std::size_t PASSWORD_MIN_LENGTH = 6; // for a new password; spaces count

// What a new password is asked with, and what is said when it breaks the rules.
inline constexpr const char *NEW_PASSWORD_PROMPT = "Bitte neues Passwort eingeben:";
inline constexpr const char *CONFIRM_PASSWORD_PROMPT = "Bitte neues Passwort bestätigen:";
inline constexpr const char *PASSWORD_TOO_SHORT_TEXT =
    "Das Passwort muß aus mindestens 6 Buchstaben bestehen";
inline constexpr const char *PASSWORD_MISMATCH_TEXT = "Die Passworte stimmen nicht überein.";

// a-z -> A-Z, E0-F6 -> C0-D6, F8-FE -> D8-DE; every other byte (DF, F7, FF) unchanged.
constexpr unsigned char UpperCasePasswordByte(unsigned char b) {
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<unsigned char>(b - 0x20);
    return b;
}

// Upper-cases Windows-1252 text in place.
void UpperCasePassword(char *text, std::size_t length);
void UpperCasePassword(std::string &text);

// UTF-8 text from an entry field as the upper-cased Windows-1252 password. False, with
// `out` empty, when a character has no Windows-1252 byte. The caller wipes `out`.
bool PasswordFromUtf8(std::string_view utf8, std::string &out);

#endif
