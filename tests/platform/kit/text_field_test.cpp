/*
 * Types scripted keys into a field inside a window and checks the text it then holds, the row on
 * the screen, the cursor and the beeps. The keys only wait in the display until Drain passes them
 * through the window manager and refreshes the screen, so the checks come after it.
 */
#include "platform/kit/controls.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/user_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

TEST(TextField, TakesAtMostItsLengthInCharactersNotBytes) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 3};
    auto *f = w.Add(std::make_unique<TextField>(16));
    f->place = {1, 1, 17, 1};
    f->flags |= OF_WIN1252;
    kit.windows.Add(&w);
    kit.display.Type("äöüßÄÖÜéèêàâ€ñçø"); // 16 characters, 33 bytes
    kit.display.Type("x");                // one too many
    Drain(kit);
    EXPECT_EQ(f->Text(), "äöüßÄÖÜéèêàâ€ñçø");
    EXPECT_EQ(kit.display.Beeps(), 1);
}

TEST(TextField, RefusesCharactersWindows1252CannotHold) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 3};
    auto *f = w.Add(std::make_unique<TextField>(16));
    f->flags |= OF_WIN1252;
    f->place = {1, 1, 17, 1};
    kit.windows.Add(&w);
    // The check mark and the Omega are refused with a beep each, and typing goes on after them.
    // The euro sign is taken because Windows-1252 has it.
    kit.display.Type("a✓b€Ω");
    Drain(kit);
    EXPECT_EQ(f->Text(), "ab€");
    EXPECT_EQ(kit.display.Beeps(), 2);
}

TEST(TextField, EditsAtTheCursorAndShowsPlaceholders) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 3};
    auto *f = w.Add(std::make_unique<TextField>(16));
    f->place = {1, 1, 17, 1};
    f->flags |= OF_PASSWORD;
    kit.windows.Add(&w);
    kit.display.Type("abcd");
    kit.display.Key(KEY_LEFT);
    kit.display.Key(KEY_BACKSPACE); // removes c
    kit.display.Key(KEY_HOME);
    kit.display.Key(KEY_DELETE); // removes a
    // The text goes from abcd to abd, then bd, and this makes it Xbd with the cursor after the X.
    kit.display.Type("X");
    kit.display.Key(KEY_END);
    kit.display.Type("ä");
    Drain(kit);
    EXPECT_EQ(f->Text(), "Xbdä");
    // The field starts in column 1 and is 17 wide: four masked characters and 13 placeholders. The
    // cursor stands after the fourth, in column 5.
    EXPECT_EQ(kit.display.Row(1), " ****_____________");
    EXPECT_EQ(kit.display.CursorPosition().column, 5);
    EXPECT_TRUE(kit.display.CursorVisible());
}

TEST(FormattedText, ShowsTextThroughItsMasks) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 3};
    auto *f =
        w.Add(std::make_unique<FormattedText>("CCLCCLCCLCCLCCLCCLCC", "00 00 00 00 00 00 00"));
    f->place = {1, 1, 20, 1};
    f->SetText("00000000000000");
    // Only the 14 C positions of the mask count. The six L positions hold the fixed spaces and are
    // not part of the text.
    EXPECT_EQ(static_cast<FormattedText *>(f)->maxLength, 14);
    kit.windows.Add(&w);
    w.SetCurrent(f);
    kit.display.Key(KEY_HOME);
    kit.display.Type("1A2B3");
    Drain(kit);
    // Typing overwrites here and steps over the fixed spaces, so five keys replace the first five
    // zeros and the length stays 14.
    EXPECT_EQ(kit.display.Row(1), " 1A 2B 30 00 00 00 00");
    EXPECT_EQ(f->Text(), "1A2B3000000000");
}
