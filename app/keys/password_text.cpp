/*
 * Converts entered UTF-8 to single-byte text and then upper-cases it in place; the conversion must
 * come first because the letter mapping works byte by byte.
 */
#include "app/keys/password_text.h"

#include "platform/text/codepage.h"

void UpperCasePassword(char *text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(UpperCasePasswordByte(static_cast<unsigned char>(text[i])));
}

void UpperCasePassword(std::string &text) {
    UpperCasePassword(text.data(), text.size());
}

bool PasswordFromUtf8(std::string_view utf8, std::string &out) {
    if (!Utf8ToWin1252(utf8, out))
        return false;
    UpperCasePassword(out);
    return true;
}
