/*
 * Draws a Gauge through the window manager onto the headless display and compares the percentage,
 * the characters and the paint of its cells. SetProgress only has to come before Refresh, which
 * brings the new state to the screen that the tests read.
 */
#include "platform/kit/gauge.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace kit;

TEST(Gauge, FillsFromTheLeftWithItsPercentage) {
    constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t done, total;
        int percent;
        const char *row;
    } cases[] = {
        {0, 0, 0, "░░░░░░░░░░   0 %"},
        {0, 100, 0, "░░░░░░░░░░   0 %"},
        {1, 3, 33, "███░░░░░░░  33 %"},
        {50, 100, 50, "█████░░░░░  50 %"},
        {999, 1000, 99, "█████████░  99 %"}, // not 100 % before the end
        {100, 100, 100, "██████████ 100 %"},
        {200, 100, 100, "██████████ 100 %"},
        {kHuge - 1, kHuge, 99, "█████████░  99 %"},
        {kHuge / 2, kHuge, 50, "█████░░░░░  50 %"},
    };
    for (const Case &c : cases) {
        KitRig kit;
        Window w;
        w.place = {0, 0, 30, 3};
        auto *g = w.Add(std::make_unique<Gauge>());
        // Of the 16 cells, 10 are the bar and 6 the text " 100 %"; starting at column 1 gives the
        // leading blank expected below.
        g->place = {1, 1, 16, 1};
        kit.windows.Add(&w);
        g->SetProgress(c.done, c.total);
        kit.windows.Refresh();
        EXPECT_EQ(g->Percent(), c.percent) << c.done << " of " << c.total;
        EXPECT_EQ(kit.display.Row(1), std::string(" ") + c.row) << c.done << " of " << c.total;
        EXPECT_FALSE(g->IsSelectable());
    }
}

TEST(Gauge, MarksTheDonePartForTheDisplay) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 3};
    auto *g = w.Add(std::make_unique<Gauge>());
    g->place = {0, 1, 16, 1};
    kit.windows.Add(&w);
    // 3 of 10 fills three of the ten bar cells, columns 0 to 2, so the paint changes between
    // columns 2 and 3.
    g->SetProgress(3, 10);
    kit.windows.Refresh();
    EXPECT_EQ(kit.display.At(2, 1).paint, Paint::GaugeDone);
    EXPECT_EQ(kit.display.At(3, 1).paint, Paint::Gauge);
}
