// UTF-8, the encoding of all text inside the program and on the screen: decoding into
// characters (one a screen cell), encoding back, and counting characters.
#ifndef VELM_PLATFORM_TEXT_UTF8_H
#define VELM_PLATFORM_TEXT_UTF8_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Decodes the one character at `pos` (< utf8.size()) and moves `pos` past it. A byte that
// does not start a valid sequence gives no character and moves `pos` by one.
std::optional<char32_t> DecodeUtf8At(std::string_view utf8, std::size_t &pos);

// The number of characters of valid UTF-8 text; a byte that is not valid UTF-8 counts
// as one character.
std::size_t Utf8Length(std::string_view utf8);

// UTF-8 to characters and back. Each byte that is not valid UTF-8 decodes to U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string &out, char32_t c);

#endif
