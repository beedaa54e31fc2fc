#include "platform/kit/controls.h"
#include "platform/kit/list.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/user_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

TEST(HotKeys, APromptsHotLetterMovesToTheNextControl) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 6};
    auto *a = w.Add(std::make_unique<TextField>(8));
    a->place = {1, 1, 8, 1};
    w.Add(std::make_unique<Prompt>("~Name:"))->place = {1, 2, 6, 1};
    auto *b = w.Add(std::make_unique<TextField>(8));
    b->place = {1, 3, 8, 1};
    kit.windows.Add(&w);
    kit.display.Key(U'n', MOD_ALT);
    Drain(kit);
    EXPECT_EQ(w.Current(), b);
}

TEST(HotKeys, PlainLettersPickHotKeysOnlyFromAButton) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 8};
    auto *list = w.Add(std::make_unique<VerticalList>());
    list->place = {1, 1, 10, 3};
    list->Add(std::make_unique<Button>("alpha"));
    auto *del = w.Add(std::make_unique<Button>("~Löschen"));
    del->place = {1, 5, 12, 1};
    del->value = 10601;
    del->flags |= OF_SEND_MESSAGE;
    kit.windows.Add(&w);
    kit.display.Type("l"); // on the list: not a hot key
    kit.display.Key(KEY_TAB);
    kit.display.Type("L"); // on a button: picks ~L
    Drain(kit);
    Event e;
    ASSERT_EQ(kit.events.Pending(), 1u);
    kit.events.Get(e);
    EXPECT_EQ(e.code, 10601);
}
