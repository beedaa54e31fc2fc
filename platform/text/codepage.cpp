/*
 * Converts text between UTF-8 and Windows-1252, one character at a time by way of Unicode. A
 * single table serves both directions for bytes 80 to 9F; all other bytes keep their number. The
 * strict conversion gives all or nothing, while the lossy one puts a question mark for what does
 * not fit.
 */
#include "platform/text/codepage.h"

#include <array>

#include "shared/wipe.h"

namespace {

// Bytes 80 to 9F of Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

// Byte 80 gives U+20AC; the unassigned byte 81 gives U+0081, so every byte has a result and
// survives a round trip.
char32_t UnicodeFromWin1252(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0)
        return kHighControls[b - 0x80];
    return b;
}

// U+20AC gives 80, but U+0080 gives -1 because that byte is taken.
int Win1252FromUnicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        const bool unassigned = kHighControls[i] == 0;
        if ((unassigned && c == 0x80 + i) || (!unassigned && c == kHighControls[i]))
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// The input must not point into out, which is wiped before it is read.
bool Utf8ToWin1252(std::string_view utf8, std::string &out) {
    // Passwords pass through here: a refused text leaves no partial copy behind.
    SecureWipe(out.data(), out.size());
    out.clear();
    // Each character takes at least one input byte and gives one output byte, so the string never
    // reallocates and leaves no unwiped copy behind.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = DecodeUtf8At(utf8, pos);
        const int b = c ? Win1252FromUnicode(*c) : -1;
        if (b < 0) {
            SecureWipe(out.data(), out.size());
            out.clear();
            return false;
        }
        out += static_cast<char>(b);
    }
    return true;
}

std::string Utf8ToWin1252Lossy(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = DecodeUtf8At(utf8, pos);
        const int b = c ? Win1252FromUnicode(*c) : -1;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string Win1252ToUtf8(std::string_view win1252) {
    std::string out;
    out.reserve(win1252.size() * 2);
    for (const char ch : win1252)
        AppendUtf8(out, UnicodeFromWin1252(static_cast<unsigned char>(ch)));
    return out;
}
