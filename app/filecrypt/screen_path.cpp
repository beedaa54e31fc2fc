/*
 * Filters whole decoded characters, not bytes, so continuation bytes from 0x80 to 0x9F are not
 * mistaken for controls.
 */
#include "app/filecrypt/screen_path.h"

#include "platform/text/utf8.h"

std::string ScreenPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char32_t c : DecodeUtf8(path)) {
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        AppendUtf8(out, control ? U'?' : c);
    }
    return out;
}
