// Text as the screen sees it: UTF-8 decoded to one character per cell, and labels whose
// '~' marks the hot letter. A byte that is not valid UTF-8 becomes U+FFFD.
#ifndef VELM_PLATFORM_KIT_TEXT_CELLS_H
#define VELM_PLATFORM_KIT_TEXT_CELLS_H

#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace kit {

using ::AppendUtf8;
using ::DecodeUtf8;
using ::EncodeUtf8;

// A label without its '~' and the cell index of the hot letter (-1: none).
struct Label {
    std::u32string text;
    int hot = -1;
};
Label ParseLabel(std::string_view utf8);

// The letter a label marks with '~', folded to lower case (0: none).
char32_t HotLetter(std::string_view utf8);
// Lower case of a letter for comparing hot keys (Latin-1 letters included).
char32_t FoldLetter(char32_t ch);

// The text in at most `width` cells: whole when it fits, else "…" and its end
// ("…/briefe/anna.txt"), so that the part that tells entries apart stays visible.
std::u32string ShortenAtStart(std::u32string_view text, int width);
std::u32string ShortenAtStart(std::string_view utf8, int width);
// The first character of the text (0: empty).
char32_t FirstCharacter(std::string_view utf8);

} // namespace kit

#endif
