/*
 * Converts text between UTF-8, Windows-1252 and UTF-32. The functions that read UTF-8 walk it with
 * DecodeOne, which moves pos forward even on invalid input, so their loops end. They differ in how
 * they treat a bad sequence: Utf8ToWin1252 refuses the whole text, the lossy form writes '?',
 * DecodeUtf8 puts U+FFFD and Utf8Length counts one. Win1252ToUtf8 and EncodeUtf8 build their
 * output with AppendUtf8.
 */
#include "platform/dos/codepage.h"

#include <array>
#include <optional>

#include "shared/wipe.h"

namespace {

// Bytes 80 to 9F of Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at `pos`; advances `pos` past it. An invalid sequence
// gives no value and advances by one byte.
std::optional<char32_t> DecodeOne(std::string_view s, std::size_t &pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The caller must ensure pos < s.size(); nothing is checked before this read.
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t len;
    char32_t c;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        len = 2, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, c = lead & 0x07, min = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // Checking the full length here keeps the reads in the loop below inside s.
    if (pos + len > s.size()) {
        ++pos;
        return std::nullopt;
    }
    // Each continuation byte adds six bits. E2 82 AC starts with c = 2, becomes 0x82 and then
    // 0x20AC, the euro sign.
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates. C0 80 decodes to 0,
    // below the two-byte minimum of 0x80, so it cannot pass as a second spelling of NUL.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += len;
    return c;
}

} // namespace

char32_t UnicodeFromWin1252(unsigned char b) {
    // An unassigned byte such as 0x81 maps to the code point of the same number, so every byte has
    // a value and Win1252FromUnicode can turn it back.
    if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0)
        return kHighControls[b - 0x80];
    return b;
}

int Win1252FromUnicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // Searches the table in reverse. U+20AC is found at index 0 and gives 0x80; U+0081 matches the
    // unassigned slot 1 and gives 0x81; U+0080 matches nothing and gives -1.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        const bool unassigned = kHighControls[i] == 0;
        if ((unassigned && c == 0x80 + i) || (!unassigned && c == kHighControls[i]))
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// utf8 must not view the contents of out, which are wiped before the first byte is decoded.
bool Utf8ToWin1252(std::string_view utf8, std::string &out) {
    // Passwords pass through here: a refused text leaves no partial copy behind.
    SecureWipe(out.data(), out.size());
    out.clear();
    // An output byte uses up at least one input byte, so this capacity is enough and out never
    // reallocates in the loop, which would leave an unwiped copy in the old buffer.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = DecodeOne(utf8, pos);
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
        const auto c = DecodeOne(utf8, pos);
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

// Equals the size of DecodeUtf8's result for the same input, because both take one step per
// DecodeOne call.
std::size_t Utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++n)
        DecodeOne(utf8, pos);
    return n;
}

// Chooses the shortest form by range and does not check c, so surrogates and values above 0x10FFFF
// are the caller's to keep out. 0x20AC falls in the third range and gives E2 82 AC.
void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        out.push_back(DecodeOne(utf8, pos).value_or(U'\uFFFD'));
    return out;
}
