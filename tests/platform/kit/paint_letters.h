// Golden rows of paint: the cells from..to of a row of the headless display, each as the
// letter a test gives its paint, '?' for any paint the test did not name.
#ifndef VELM_TESTS_PLATFORM_KIT_PAINT_LETTERS_H
#define VELM_TESTS_PLATFORM_KIT_PAINT_LETTERS_H

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/kit/headless_display.h"

namespace kit {

inline std::string PaintLetters(const HeadlessDisplay &d, int row, int from, int to,
                                std::initializer_list<std::pair<Paint, char>> letters) {
    std::string out;
    for (int c = from; c <= to; ++c) {
        char letter = '?';
        for (const auto &[paint, l] : letters)
            if (d.At(c, row).paint == paint)
                letter = l;
        out += letter;
    }
    return out;
}

} // namespace kit

#endif
