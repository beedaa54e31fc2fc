#include "cli/password_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/keys/password_text.h"
#include "platform/text/codepage.h"
#include "shared/wipe.h"

namespace {

constexpr std::size_t kLineMax = 512;

struct termios savedTerminal;
volatile sig_atomic_t echoOff = 0;

// An interrupt while echo is off gives the terminal back before the program ends.
void RestoreAndRaise(int sig) {
    if (echoOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    signal(sig, SIG_DFL);
    raise(sig);
}

// One line of standard input without its line end. False at the end of the input with
// nothing read; `tooLong` when the line did not fit.
bool ReadLine(SecretBytes<kLineMax> &line, std::size_t &length, bool &tooLong) {
    length = 0;
    tooLong = false;
    bool any = false;
    for (;;) {
        char c;
        ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        any = true;
        if (c == '\n')
            break;
        if (length < kLineMax)
            line[length++] = static_cast<std::uint8_t>(c);
        else
            tooLong = true;
        SecureWipe(&c, 1);
    }
    if (length > 0 && line[length - 1] == '\r')
        --length;
    return any;
}

void ShowPrompt(const char *promptUtf8) {
    std::fprintf(stderr, "%s ", promptUtf8);
    std::fflush(stderr);
}

// Reads a line with echo off. When the terminal does not switch echo off, nothing is read
// and `hidden` is false: a password is never read where it would be shown.
bool ReadLineWithoutEcho(const char *promptUtf8, SecretBytes<kLineMax> &line, std::size_t &length,
                         bool &tooLong, bool &hidden) {
    hidden = false;
    struct termios quiet;
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return false;
    quiet = savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    struct sigaction restore {
    }, oldInt{}, oldTerm{}, oldHup{};
    restore.sa_handler = RestoreAndRaise;
    sigaction(SIGINT, &restore, &oldInt);
    sigaction(SIGTERM, &restore, &oldTerm);
    sigaction(SIGHUP, &restore, &oldHup);
    echoOff = 1;
    struct termios now;
    hidden = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0 &&
             tcgetattr(STDIN_FILENO, &now) == 0 && (now.c_lflag & ECHO) == 0;
    bool any = false;
    if (hidden) {
        // The prompt only once echo is off: what the user types after it is never shown.
        ShowPrompt(promptUtf8);
        any = ReadLine(line, length, tooLong);
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoOff = 0;
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    if (hidden)
        std::fputs("\n", stderr);
    return any;
}

} // namespace

bool InputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

PasswordEntry ReadPassword(const char *promptUtf8, std::string &password) {
    password.clear();
    SecretBytes<kLineMax> line;
    std::size_t length;
    bool tooLong, any;
    if (InputIsTerminal()) {
        bool hidden;
        any = ReadLineWithoutEcho(promptUtf8, line, length, tooLong, hidden);
        if (!hidden)
            return PasswordEntry::NotHidden;
    } else {
        any = ReadLine(line, length, tooLong);
    }
    if (!any)
        return PasswordEntry::EndOfInput;
    std::string_view text(reinterpret_cast<const char *>(line.data()), length);
    if (tooLong || Utf8Length(text) > PASSWORD_MAX_LENGTH)
        return PasswordEntry::TooLong;
    // Control characters cannot be typed into the logon dialog's field, and a zero byte
    // would end the password block early.
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    password.reserve(PASSWORD_MAX_LENGTH + 1);
    if (control || !PasswordFromUtf8(text, password))
        return PasswordEntry::NotWin1252;
    return PasswordEntry::Ok;
}

void ReportPasswordEntry(PasswordEntry entry) {
    switch (entry) {
    case PasswordEntry::Ok:
        break;
    case PasswordEntry::EndOfInput:
        std::fputs("velmcrypt: Kein Passwort eingegeben.\n", stderr);
        break;
    case PasswordEntry::NotWin1252:
        std::fputs("velmcrypt: Das Passwort enthält ein Zeichen, das nicht zulässig ist.\n",
                   stderr);
        break;
    case PasswordEntry::NotHidden:
        std::fputs("velmcrypt: Das Terminal kann die Eingabe nicht verbergen; das Passwort wird "
                   "nicht gelesen.\n",
                   stderr);
        break;
    case PasswordEntry::TooLong:
        std::fputs("velmcrypt: Das Passwort darf höchstens 16 Zeichen lang sein.\n", stderr);
        break;
    }
}

bool AskYes(const char *questionUtf8) {
    std::fprintf(stderr, "%s (j/n) ", questionUtf8);
    std::fflush(stderr);
    SecretBytes<kLineMax> line;
    std::size_t length;
    bool tooLong;
    if (!ReadLine(line, length, tooLong) || tooLong)
        return false;
    std::string answer(reinterpret_cast<const char *>(line.data()), length);
    return answer == "j" || answer == "J" || answer == "ja" || answer == "Ja";
}
