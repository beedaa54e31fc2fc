/*
 * Drives check boxes and radio buttons with queued keys and compares the text and the paint on a
 * headless display. Each test builds a window from controls, adds it to the rig and queues its
 * input; Drain then works the queue off. Checks given to Step run at their place among the keys,
 * so they see the screen as it is at that point.
 */
#include "platform/kit/controls.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/paint_letters.h"
#include "tests/platform/kit/user_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

TEST(Buttons, CheckBoxTogglesRadioButtonsExcludeEachOther) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 6};
    auto *check = w.Add(std::make_unique<Button>("~Siegel", ButtonStyle::CheckBox));
    check->place = {1, 1, 12, 1};
    auto *group = w.Add(std::make_unique<Group>("Wahl"));
    group->place = {1, 2, 20, 4};
    auto *one = group->Add(std::make_unique<Button>("~Eins", ButtonStyle::Radio));
    // Places count from the parent: row 1 in a group at row 2 is row 3 of the window.
    one->place = {1, 1, 10, 1};
    auto *two = group->Add(std::make_unique<Button>("~Zwei", ButtonStyle::Radio));
    two->place = {1, 2, 10, 1};
    one->SetSelected(true);
    kit.windows.Add(&w);
    kit.display.Key(U' ');          // check box is current
    // The letter after the tilde is the hot letter, and a small z finds it too. Choosing Zwei
    // clears Eins, as both stand in one group.
    kit.display.Key(U'z', MOD_ALT); // radio Zwei
    Drain(kit);
    EXPECT_TRUE(check->IsSelected());
    EXPECT_FALSE(one->IsSelected());
    EXPECT_TRUE(two->IsSelected());
    EXPECT_EQ(kit.display.Row(1), " [X] Siegel");
    EXPECT_EQ(kit.display.Row(3), " │( ) Eins          │");
    EXPECT_EQ(kit.display.Row(4), " │(•) Zwei          │");
}

// The cells of a row as paint letters: window ., frame -, hot letter h, current bar F,
// hot letter on the current bar H; anything else ?.
std::string Paints(const HeadlessDisplay &d, int row, int from, int to) {
    // From and to both count: columns 2 to 11 give ten letters.
    return PaintLetters(d, row, from, to,
                        {{Paint::Client, '.'},
                         {Paint::Frame, '-'},
                         {Paint::FrameCurrent, '-'},
                         {Paint::Hot, 'h'},
                         {Paint::FieldCurrent, 'F'},
                         {Paint::HotCurrent, 'H'}});
}

// The focused radio button is one unbroken bar, its hot letter included; the others keep
// their hot letters on the window's background.
TEST(Buttons, GoldenScreenOfAFocusedRadioButton) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 24, 6};
    w.Add(std::make_unique<Border>());
    auto *group = w.Add(std::make_unique<Group>("Verfahren"));
    group->place = {1, 1, 22, 4};
    auto *software = group->Add(std::make_unique<Button>("~Software", ButtonStyle::Radio));
    software->place = {1, 1, 16, 1};
    auto *board = group->Add(std::make_unique<Button>("~Board", ButtonStyle::Radio));
    board->place = {1, 2, 16, 1};
    software->SetSelected(true);
    kit.windows.Add(&w);
    // Focus alone does not select: the mark stays on Software while the bar moves to Board.
    w.SetCurrent(board);
    kit.display.Step([&] {
        // The window fills the top six rows; cutting at the first blank line drops the empty rest
        // of the screen.
        EXPECT_EQ(kit.display.Text().substr(0, kit.display.Text().find("\n\n")),
                  "╔══════════════════════╗\n"
                  "║┌ Verfahren ─────────┐║\n"
                  "║│(•) Software        │║\n"
                  "║│( ) Board           │║\n"
                  "║└────────────────────┘║\n"
                  "╚══════════════════════╝");
        EXPECT_EQ(Paints(kit.display, 2, 2, 14), "....h........");
        // "(•) Board" or its unmarked form fills nine cells from column 2, with the B at column 6.
        // The bar ends with the text, not with the 16 columns of the button's place, so column 11
        // is plain window.
        EXPECT_EQ(Paints(kit.display, 3, 2, 11), "FFFFHFFFF.");
    });
    Drain(kit);
}
