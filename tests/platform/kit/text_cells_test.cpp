/*
 * Checks how a text is cut to a number of screen cells and how its first character is decoded.
 */
#include "platform/kit/text_cells.h"

#include <gtest/gtest.h>

#include <string>

using namespace kit;

TEST(TextCells, ShortenAtStartKeepsTheEndInTheCellsGiven) {
    struct Case {
        const char *text;
        int width;
        const char *shown;
    };
    // The ellipsis takes one of the cells. Width 17 leaves 16 for the end of the path, width 1
    // leaves none, and zero or less gives an empty text.
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abcde", 5, "abcde"}, // exactly as wide: whole
        {"/home/anna/briefe/anna.txt", 17, "…/briefe/anna.txt"},
        {"äöüßé", 4, "…üßé"}, // characters, not bytes
        {"abc", 1, "…"},
        {"abc", 0, ""},
        {"abc", -3, ""},
        {"", 3, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EncodeUtf8(ShortenAtStart(std::string_view(c.text), c.width)), c.shown)
            << c.text << " in " << c.width;
}

TEST(TextCells, FirstCharacterDecodesOneCharacter) {
    struct Case {
        std::string text;
        char32_t first;
    };
    // An empty text gives 0, while a stray byte and a cut sequence give the replacement character.
    const Case cases[] = {
        {"", 0}, {"a", U'a'}, {"äx", U'ä'}, {"€uro", U'€'}, {"\xff", 0xFFFD}, {"\xc3", 0xFFFD},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirstCharacter(c.text), c.first) << c.text;
}
