#include "platform/kit/controls.h"
#include "platform/kit/window.h"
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
    one->place = {1, 1, 10, 1};
    auto *two = group->Add(std::make_unique<Button>("~Zwei", ButtonStyle::Radio));
    two->place = {1, 2, 10, 1};
    one->SetSelected(true);
    kit.windows.Add(&w);
    kit.display.Key(U' ');          // check box is current
    kit.display.Key(U'z', MOD_ALT); // radio Zwei
    Drain(kit);
    EXPECT_TRUE(check->IsSelected());
    EXPECT_FALSE(one->IsSelected());
    EXPECT_TRUE(two->IsSelected());
    EXPECT_EQ(kit.display.Row(1), " [X] Siegel");
    EXPECT_EQ(kit.display.Row(3), " │( ) Eins          │");
    EXPECT_EQ(kit.display.Row(4), " │(•) Zwei          │");
}
