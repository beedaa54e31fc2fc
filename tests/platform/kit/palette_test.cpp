#include "platform/kit/palette.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

bool Light(Colour c) {
    return c == Colour::White || c == Colour::Cyan || c == Colour::Yellow;
}

struct HotCase {
    const char *name;
    Paint hot;
    Paint text; // the text the hot letter stands in
};

const HotCase kHotLetters[] = {
    {"prompt, check box, radio button", Paint::Hot, Paint::Client},
    {"current check box or radio button", Paint::HotCurrent, Paint::FieldCurrent},
    {"button", Paint::ButtonHot, Paint::Button},
    {"default button", Paint::ButtonHot, Paint::ButtonDefault},
    {"current button", Paint::ButtonHotCurrent, Paint::ButtonCurrent},
    {"menu item", Paint::MenuHot, Paint::Menu},
    {"highlighted menu item", Paint::MenuHotCurrent, Paint::MenuCurrent},
};

// A hot letter keeps its text's background, so no cell of a bar falls out of it, reads
// against it (a dark letter on grey or cyan, a light one on green or blue) and stands out
// from the letters beside it.
TEST(Palette, EveryHotLetterReadsAgainstItsBackgroundInBothStates) {
    for (const HotCase &c : kHotLetters) {
        const Look hot = LookOf(c.hot);
        const Look text = LookOf(c.text);
        EXPECT_EQ(hot.bg, text.bg) << c.name;
        EXPECT_NE(Light(hot.fg), Light(hot.bg)) << c.name;
        EXPECT_NE(hot.fg, text.fg) << c.name;
        EXPECT_FALSE(hot.dim) << c.name;
    }
}

TEST(Palette, WithoutColoursAHotLetterIsMarkedAndStaysOnItsBar) {
    for (const HotCase &c : kHotLetters) {
        const MonoLook hot = MonoLookOf(c.hot);
        const MonoLook text = MonoLookOf(c.text);
        EXPECT_EQ(hot.reverse, text.reverse) << c.name;
        EXPECT_TRUE((hot.bold && !text.bold) || hot.underline) << c.name;
    }
}

} // namespace
