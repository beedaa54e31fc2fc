#include "cli/password_input.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/keys/password_text.h"
#include "cli/cli_context.h"
#include "cli/cli_messages.h"
#include "platform/text/codepage.h"
#include "shared/wipe.h"

namespace {

// The longest line taken from standard input or the terminal, without its line end.
constexpr std::size_t kLineMax = 1024;

enum class LineRead {
    Line,      // a whole line
    End,       // the end of the input, nothing read
    TooLong,   // more than kLineMax bytes before the line end: reading stopped there
    NoLineEnd, // the input ended inside a line
};

// Where passwords come from: standard input (or the terminal on it), or the first line of
// a file or descriptor the command line names.
struct PasswordSource {
    int fd = STDIN_FILENO;
    bool oneLine = false;    // a file or descriptor: one line, which may lack its line end
    bool lineTaken = false;  // that line has been read
    bool stdinTaken = false; // standard input carries the file list
} gSource;

struct termios savedTerminal;
volatile sig_atomic_t echoOff = 0;

// An interrupt while echo is off gives the terminal back before the program ends.
void RestoreAndRaise(int sig) {
    if (echoOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    signal(sig, SIG_DFL);
    raise(sig);
}

// One line of fd without its line end (and a CR before it). Reads no byte beyond the line
// end, and none beyond kLineMax + 1: endless input ends at once. With endIsLineEnd, the
// end of the input also ends a line that has bytes.
LineRead ReadLine(SecretBytes<kLineMax> &line, std::size_t &length, int fd = STDIN_FILENO,
                  bool endIsLineEnd = false) {
    length = 0;
    for (;;) {
        char c;
        ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 && length > 0 && endIsLineEnd)
            break;
        if (got <= 0)
            return length == 0 ? LineRead::End : LineRead::NoLineEnd;
        if (c == '\n')
            break;
        if (length == kLineMax) {
            SecureWipe(&c, 1);
            return LineRead::TooLong;
        }
        line[length++] = static_cast<std::uint8_t>(c);
        SecureWipe(&c, 1);
    }
    if (length > 0 && line[length - 1] == '\r')
        --length;
    return LineRead::Line;
}

void ShowPrompt(const char *promptUtf8) {
    std::fprintf(stderr, "%s ", promptUtf8);
    std::fflush(stderr);
}

// Reads a line with echo off. When the terminal does not switch echo off, nothing is read
// and `hidden` is false: a password is never read where it would be shown.
LineRead ReadLineWithoutEcho(const char *promptUtf8, SecretBytes<kLineMax> &line,
                             std::size_t &length, bool &hidden) {
    hidden = false;
    struct termios quiet;
    length = 0;
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return LineRead::End;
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
    LineRead read = LineRead::End;
    if (hidden) {
        // The prompt only once echo is off: what the user types after it is never shown.
        ShowPrompt(promptUtf8);
        read = ReadLine(line, length);
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoOff = 0;
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    if (hidden)
        std::fputs("\n", stderr);
    return read;
}

} // namespace

bool InputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

PasswordEntry ReadPassword(const char *promptUtf8, std::string &password) {
    password.clear();
    SecretBytes<kLineMax> line;
    std::size_t length;
    LineRead read;
    if (gSource.oneLine) {
        if (gSource.lineTaken)
            return PasswordEntry::EndOfInput;
        gSource.lineTaken = true;
        read = ReadLine(line, length, gSource.fd, true);
    } else if (InputIsTerminal()) {
        bool hidden;
        read = ReadLineWithoutEcho(promptUtf8, line, length, hidden);
        if (!hidden)
            return PasswordEntry::NotHidden;
    } else if (gSource.stdinTaken) {
        return PasswordEntry::InputTaken;
    } else {
        read = ReadLine(line, length);
    }
    switch (read) {
    case LineRead::Line:
        break;
    case LineRead::End:
        return PasswordEntry::EndOfInput;
    case LineRead::TooLong:
        return PasswordEntry::LineTooLong;
    case LineRead::NoLineEnd:
        return PasswordEntry::NoLineEnd;
    }
    std::string_view text(reinterpret_cast<const char *>(line.data()), length);
    if (Utf8Length(text) > PASSWORD_MAX_LENGTH)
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
    case PasswordEntry::LineTooLong:
        std::fputs("velmcrypt: Die Eingabezeile ist zu lang (höchstens 1024 Bytes); das Passwort "
                   "wird nicht gelesen.\n",
                   stderr);
        break;
    case PasswordEntry::InputTaken:
        std::fputs("velmcrypt: Die Standardeingabe liefert die Dateiliste; das Passwort mit "
                   "--password-file oder --password-fd angeben.\n",
                   stderr);
        break;
    case PasswordEntry::NoLineEnd:
        std::fputs("velmcrypt: Die Eingabe endet ohne Zeilenende; das Passwort wird nicht "
                   "gelesen.\n",
                   stderr);
        break;
    }
}

bool AskYes(const char *questionUtf8) {
    std::fprintf(stderr, "%s (j/n) ", questionUtf8);
    std::fflush(stderr);
    SecretBytes<kLineMax> line;
    std::size_t length;
    if (ReadLine(line, length) != LineRead::Line)
        return false;
    std::string answer(reinterpret_cast<const char *>(line.data()), length);
    return answer == "j" || answer == "J" || answer == "ja" || answer == "Ja";
}

bool PasswordCanRetry() {
    return !gSource.oneLine;
}

int TakePasswordSource(const ParsedOptions &options) {
    gSource.stdinTaken = options.Value("files-from") == "-";
    const bool file = options.Has("password-file"), fd = options.Has("password-fd");
    if (file && fd)
        return UsageError("Nur eine der Optionen --password-file und --password-fd angeben.");
    if (fd) {
        const std::string text = options.Value("password-fd");
        char *end = nullptr;
        errno = 0;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno != 0 || n < 0 || n > INT32_MAX)
            return UsageError("--password-fd erwartet die Nummer eines Deskriptors.");
        if (fcntl(static_cast<int>(n), F_GETFD) < 0) {
            std::fprintf(stderr, "velmcrypt: Der Deskriptor %ld ist nicht offen.\n", n);
            return CLI_FAILURE;
        }
        gSource.fd = static_cast<int>(n);
        gSource.oneLine = true;
        gSource.stdinTaken = gSource.stdinTaken || n == STDIN_FILENO;
    }
    if (file) {
        const std::string path = options.Value("password-file");
        const std::string shown = ShownPath(path);
        const int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat st;
        if (opened < 0 || fstat(opened, &st) != 0 || S_ISDIR(st.st_mode)) {
            std::fprintf(stderr,
                         "velmcrypt: Die Passwortdatei %s kann nicht gelesen werden (%s).\n",
                         shown.c_str(), std::strerror(opened < 0 || errno != 0 ? errno : EISDIR));
            if (opened >= 0)
                close(opened);
            return CLI_FAILURE;
        }
        if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
            std::fprintf(stderr,
                         "velmcrypt: Die Passwortdatei %s ist für Gruppe oder andere lesbar; sie "
                         "wird nicht gelesen (chmod 600).\n",
                         shown.c_str());
            close(opened);
            return CLI_FAILURE;
        }
        // Blocking again: a FIFO's writer may come later.
        fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
        gSource.fd = opened; // open for the run; the process's end closes it
        gSource.oneLine = true;
    }
    return 0;
}
