/*
 * Opens, steps through and closes a combo box by key and mouse, and checks what is drawn, which
 * entry is chosen and which calls reach the entries. Input is queued first and worked off by
 * Drain, with Step checking the open list halfway. One test uses buttons as entries and records
 * their user functions; the other sets plain strings and listens to onNotice.
 */
#include "platform/kit/combo_box.h"

#include "platform/kit/controls.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"
#include "tests/platform/kit/user_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

TEST(ComboBox, OpensItsListChoosesAndClosesAgain) {
    // The record outlives a single test, so it is emptied before this one adds to it.
    calls.clear();
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 10};
    auto *combo = static_cast<ComboBox *>(w.Add(std::make_unique<ComboBox>()));
    combo->place = {1, 1, 12, 1};
    for (const char *t : {"Alpha", "Beta", "Gamma"})
        combo->Add(std::make_unique<Button>(t))->userFunction = Record;
    auto *after = w.Add(std::make_unique<Button>("~Weiter"));
    after->place = {1, 8, 12, 1};
    kit.windows.Add(&w);
    kit.display.Key(KeyF(4));
    kit.display.Step([&] {
        EXPECT_EQ(kit.display.Row(1), " Alpha      ▼");
        EXPECT_EQ(kit.display.Row(2), " ┌──────────┐");
        EXPECT_EQ(kit.display.Row(3), " │ Alpha    │");
        EXPECT_EQ(kit.display.Row(5), " │ Gamma    │");
        EXPECT_EQ(kit.display.Row(6), " └──────────┘");
        // Column 2 is the first cell inside the frame: the list opens with the current entry
        // highlighted.
        EXPECT_EQ(kit.display.At(2, 3).paint, Paint::MenuCurrent);
    });
    kit.display.Key(KEY_DOWN);
    kit.display.Key(KEY_ENTER); // Beta
    kit.display.Key(KEY_DOWN, MOD_ALT);
    kit.display.Key(KEY_ESC);  // closes the list, not the window
    // With the list closed, the arrow key changes the entry and selects it at once, without Enter.
    kit.display.Key(KEY_DOWN); // closed: steps to Gamma
    kit.display.Click(3, 1);   // opens
    kit.display.Click(3, 3);   // Alpha
    kit.display.Key(KeyF(4));
    kit.display.Key(KEY_TAB); // closes and moves on
    Drain(kit);
    // The first Down gives Alpha:-13 and Beta:-204, and Enter gives Beta:1002. Opening and Esc add
    // nothing. Down on the closed box gives the next three calls, and the click on Alpha the last
    // three.
    EXPECT_EQ(calls, (std::vector<std::string>{"Alpha:-13", "Beta:-204", "Beta:1002", "Beta:-13",
                                               "Gamma:-204", "Gamma:1002", "Gamma:-13",
                                               "Alpha:-204", "Alpha:1002"}));
    EXPECT_EQ(combo->CurrentEntry()->Text(), "Alpha");
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(w.Current(), after);
    EXPECT_TRUE(kit.windows.Holds(&w));
    EXPECT_EQ(kit.events.Pending(), 0u) << "Esc in the open list put no close event";
    EXPECT_EQ(kit.display.Row(3), "") << "the list is gone";
}

TEST(ComboBox, EntriesSetAsDataShowTheirTextAsItStands) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 10};
    auto *combo = static_cast<ComboBox *>(w.Add(std::make_unique<ComboBox>()));
    combo->place = {1, 1, 14, 1};
    // Plain strings keep their tilde on screen, whereas in a button's text it marks the hot
    // letter.
    combo->SetEntries(std::vector<std::string>{"Schlüssel~1", "Büro"});
    std::vector<int> chosen;
    combo->onNotice = [&](VerticalList &, ListNotice n, int i) {
        if (n == ListNotice::Selected)
            chosen.push_back(i);
    };
    kit.windows.Add(&w);
    kit.display.Post(Event::Mouse(3, 1, RAW_WHEEL_DOWN)); // the wheel does not open it
    kit.display.Step([&] { EXPECT_FALSE(combo->IsOpen()); });
    kit.display.Key(KeyF(4));
    kit.display.Step([&] {
        EXPECT_EQ(kit.display.Row(1), " Schlüssel~1  ▼");
        // The list is as wide as the box, 14 columns: two for the frame, one blank and the 11
        // characters of the text, which just fit.
        EXPECT_EQ(kit.display.Row(3), " │ Schlüssel~1│");
        EXPECT_EQ(kit.display.Row(4), " │ Büro       │");
    });
    kit.display.Key(KEY_DOWN);
    kit.display.Key(KEY_ENTER);
    Drain(kit);
    EXPECT_EQ(combo->CurrentIndex(), 1);
    // Down in the open list only moves the bar; one notice comes, with Enter, and its index counts
    // from 0.
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(kit.display.Row(1), " Büro         ▼");
}
