#include "platform/kit/text_cells.h"

namespace kit {

Label ParseLabel(std::string_view utf8) {
    Label label;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'~' && label.hot < 0) {
            label.hot = static_cast<int>(label.text.size());
            continue;
        }
        label.text.push_back(c);
    }
    if (label.hot >= static_cast<int>(label.text.size()))
        label.hot = -1;
    return label;
}

char32_t FoldLetter(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE))
        return c + 32;
    return c;
}

char32_t HotLetter(std::string_view utf8) {
    const Label label = ParseLabel(utf8);
    return label.hot < 0 ? 0 : FoldLetter(label.text[static_cast<std::size_t>(label.hot)]);
}

} // namespace kit
