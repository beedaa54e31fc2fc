#include "app/logfile/logfile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "app/cipher/result_codes.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
#include "platform/text/codepage.h"

namespace {

unsigned char OemUmlaut(unsigned char b) {
    switch (b) {
    case 0xC4:
        return 0x8E; // Ä
    case 0xD6:
        return 0x99; // Ö
    case 0xDC:
        return 0x9A; // Ü
    case 0xDF:
        return 0xE1; // ß
    case 0xE4:
        return 0x84; // ä
    case 0xF6:
        return 0x94; // ö
    case 0xFC:
        return 0x81; // ü
    default:
        return b;
    }
}

// A fixed text (UTF-8 in the source) in Windows-1252.
std::string Fixed(std::string_view utf8) {
    return Utf8ToWin1252Lossy(utf8);
}

// A name or path put into a line: a control character (a line end above all) is written
// as '?', so that no name can end its line and start a forged one.
std::string Inserted(std::string_view win1252) {
    std::string out(win1252);
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

std::string KeyAndPathLine(std::string_view lead, std::string_view middle, std::string_view keyName,
                           std::string_view path) {
    return Fixed(lead) + Inserted(keyName) + Fixed(middle) + Inserted(Utf8ToWin1252Lossy(path)) +
           "\"\n";
}

} // namespace

std::string ToOemUmlauts(std::string_view win1252) {
    std::string out(win1252);
    for (char &c : out)
        c = static_cast<char>(OemUmlaut(static_cast<unsigned char>(c)));
    return out;
}

void ToOemUmlauts(char *destination, const char *source) {
    std::size_t n = std::strlen(source);
    for (std::size_t i = 0; i <= n; ++i)
        destination[i] = static_cast<char>(OemUmlaut(static_cast<unsigned char>(source[i])));
}

std::string EncryptedLogLine(std::string_view keyName, std::string_view path) {
    return KeyAndPathLine("Verschlüsselt mit: \"", "\"  Datei: \"", keyName, path);
}

std::string DecryptedLogLine(std::string_view keyName, std::string_view path) {
    return KeyAndPathLine("Entschlüsselt mit: \"", "\"  Datei: \"", keyName, path);
}

std::string SealErrorLogLine(std::string_view keyName, std::string_view path) {
    return KeyAndPathLine("MAC-Fehler: Schlüssel: \"", "\"  Datei: \"", keyName, path);
}

std::string KeyCreatedLogLine(std::string_view keyName) {
    return Fixed("Schlüssel \"") + Inserted(keyName) + Fixed("\" erzeugt\n");
}

std::string KeyDeletedLogLine(std::string_view keyName) {
    return Fixed("Schlüssel \"") + Inserted(keyName) + Fixed("\" gelöscht\n");
}

int WriteLogLine(const std::string &logPath, bool logEnabled, std::string_view line) {
    if (!logEnabled)
        return 0;
    std::string bytes;
    bytes.reserve(line.size() + 8);
    for (char c : ToOemUmlauts(line)) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    // Only a regular file is a log: never through a symbolic link (a run as root would
    // append to whatever it names), and non-blocking, so that a FIFO in the log's place
    // fails instead of hanging.
    dos::ScopedFd file(dos::Fs().Open(
        logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
        S_IRUSR | S_IWUSR));
    if (!file.IsOpen())
        return CRYPT_LOG_ERROR;
    struct stat st;
    if (dos::Fs().Fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return CRYPT_LOG_ERROR;
    if (dos::WriteAll(file.Get(), bytes.data(), bytes.size()) != 0)
        return CRYPT_LOG_ERROR;
    if (file.Close() != 0)
        return CRYPT_LOG_ERROR;
    return 0;
}
