/*
 * Works on decoded text, so lengths and positions count characters, not bytes. ParseLabel takes
 * the mark out of a label, and HotLetter combines it with FoldLetter to give a letter that can be
 * compared with a folded key.
 */
#include "platform/kit/text_cells.h"

namespace kit {

Label ParseLabel(std::string_view utf8) {
    Label label;
    for (char32_t c : DecodeUtf8(utf8)) {
        // Only the first '~' is a mark: "a~b~c" gives the text "ab~c" with hot 1.
        if (c == U'~' && label.hot < 0) {
            label.hot = static_cast<int>(label.text.size());
            continue;
        }
        label.text.push_back(c);
    }
    // A '~' at the end marks nothing; HotLetter relies on this when it indexes the text.
    if (label.hot >= static_cast<int>(label.text.size()))
        label.hot = -1;
    return label;
}

char32_t FoldLetter(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    // The gap leaves out the multiplication sign 0xD7, which is no letter.
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE))
        return c + 32;
    return c;
}

char32_t HotLetter(std::string_view utf8) {
    const Label label = ParseLabel(utf8);
    return label.hot < 0 ? 0 : FoldLetter(label.text[static_cast<std::size_t>(label.hot)]);
}

std::u32string ShortenAtStart(std::u32string_view text, int width) {
    if (width <= 0)
        return {};
    if (static_cast<int>(text.size()) <= width)
        return std::u32string(text);
    // With width 5, "anna.txt" becomes "….txt": the ellipsis and the last four characters.
    std::u32string out(1, U'…');
    out.append(text.substr(text.size() - static_cast<std::size_t>(width - 1)));
    return out;
}

std::u32string ShortenAtStart(std::string_view utf8, int width) {
    return ShortenAtStart(std::u32string_view(DecodeUtf8(utf8)), width);
}

char32_t FirstCharacter(std::string_view utf8) {
    if (utf8.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (lead < 0x80)
        return lead;
    // The lead byte tells the length, so only the first character is decoded, however long the
    // text.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::u32string first = DecodeUtf8(utf8.substr(0, length));
    return first.empty() ? 0 : first[0];
}

} // namespace kit
