// Text in the program is UTF-8; key names, pass phrases, passwords and log lines are
// stored as Windows-1252, one byte per character. These conversions are the one place
// where the two encodings meet. The Windows-1252 side never holds more than one byte a
// character.
#ifndef VELM_PLATFORM_TEXT_CODEPAGE_H
#define VELM_PLATFORM_TEXT_CODEPAGE_H

#include <string>
#include <string_view>

#include "platform/text/utf8.h"

// The Windows-1252 byte of a Unicode character, or -1 when the code page cannot hold it.
// The five bytes the code page leaves unassigned (81 8D 8F 90 9D) stand for the C1
// controls of the same number, so that every byte converts there and back.
int Win1252FromUnicode(char32_t c);
char32_t UnicodeFromWin1252(unsigned char b);

// UTF-8 to Windows-1252. False, with `out` left empty, when the text is not valid UTF-8
// or holds a character the code page cannot hold.
bool Utf8ToWin1252(std::string_view utf8, std::string &out);

// UTF-8 to Windows-1252 for text that must convert whatever it holds (paths in log
// lines): every character the code page cannot hold, and every byte that is not valid
// UTF-8, becomes '?'.
std::string Utf8ToWin1252Lossy(std::string_view utf8);

// Windows-1252 to UTF-8; cannot fail.
std::string Win1252ToUtf8(std::string_view win1252);

#endif
