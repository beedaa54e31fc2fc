// The log file "RODURADA.LOG": one line appended per event, in the DOS code page (the
// German letters through ToOemUmlauts), each line ending in CR LF. The batch run and the
// key service compose their lines here and hand them to WriteLogLine.
#ifndef VELM_APP_LOGFILE_LOGFILE_H
#define VELM_APP_LOGFILE_LOGFILE_H

#include <string>
#include <string_view>

// Appends the Windows-1252 line (each '\n' written as CR LF) to the log at logPath
// through the file layer. 0 when written or when logging is off, CRYPT_LOG_ERROR (140)
// when the file did not open, is no regular file (a symbolic link, a FIFO, a folder:
// nothing is written through it) or the line was not written in full.
int WriteLogLine(const std::string &logPath, bool logEnabled, std::string_view line);

// Copies Windows-1252 text, turning Ä Ö Ü ß ä ö ü into their DOS code-page bytes
// (8E 99 9A E1 84 94 81); every other byte stays.
std::string ToOemUmlauts(std::string_view win1252);
// The same over zero-terminated text; destination has room for the source and its zero.
void ToOemUmlauts(char *destination, const char *source);

// The lines, in Windows-1252, ending in '\n'. keyName is Windows-1252 (at most the 16
// bytes of the name field); path is the file's full path as the file system gives it,
// taken as UTF-8 with every character Windows-1252 cannot hold written as '?'. In both,
// each control character (below 0x20, and 0x7F) is written as '?': a line is one line.
std::string EncryptedLogLine(std::string_view keyName,
                             std::string_view path); // "Verschlüsselt mit: ..."
std::string DecryptedLogLine(std::string_view keyName,
                             std::string_view path); // "Entschlüsselt mit: ..."
std::string SealErrorLogLine(std::string_view keyName, std::string_view path); // "MAC-Fehler: ..."
std::string KeyCreatedLogLine(std::string_view keyName); // "Schlüssel "NAME" erzeugt"
std::string KeyDeletedLogLine(std::string_view keyName); // "Schlüssel "NAME" gelöscht"

#endif
