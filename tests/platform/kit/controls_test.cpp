/*
 * Plays typed keys into text fields, buttons, prompts and menus and checks their text, their
 * drawing and the events they put. Each test sets up a window, hands it to the rig and queues its
 * input before Drain passes the events on one by one. Record notes the calls to user functions in
 * a list shared by the tests. Drain stops with the last input, so an event put by the last key is
 * still waiting and can be read afterwards.
 */
#include "platform/kit/controls.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

namespace {

// Shared by the tests of this file; a test that compares it must clear it first.
std::vector<std::string> calls;

// Notes the text as it was set, tilde included, with the code: "~Eins:-204".
int Record(Object *o, Event &, int code) {
    calls.push_back(o->Text() + ":" + std::to_string(code));
    return 0;
}

void Drain(KitRig &kit) {
    Event e;
    // Counts the display's input, not the pending events, so what the last key puts into the queue
    // stays there for the test to read.
    while (kit.display.Remaining() > 0) {
        kit.events.Get(e);
        kit.windows.Event(e);
    }
    // Brings the screen up to date after the last event, since the checks that follow read it.
    kit.windows.Refresh();
}

} // namespace

TEST(TextField, TakesAtMostItsLengthInCharactersNotBytes) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 3};
    auto *f = w.Add(std::make_unique<TextField>(16));
    f->place = {1, 1, 17, 1};
    f->flags |= OF_WIN1252;
    kit.windows.Add(&w);
    kit.display.Type("äöüßÄÖÜéèêàâ€ñçø"); // 16 characters, 33 bytes
    kit.display.Type("x");                  // one too many
    Drain(kit);
    EXPECT_EQ(f->Text(), "äöüßÄÖÜéèêàâ€ñçø");
    // The 16 characters fit although they take 33 bytes; only the x beyond them is refused, with
    // one beep.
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
    kit.display.Type("a✓b€Ω");
    Drain(kit);
    // Windows-1252 has the euro sign but neither the tick nor the omega; each of those two is
    // dropped with a beep, and typing goes on after it.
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
    kit.display.Key(KEY_DELETE);    // removes a
    kit.display.Type("X");
    kit.display.Key(KEY_END);
    kit.display.Type("ä");
    Drain(kit);
    // Left puts the cursor before d, so Backspace leaves "abd"; Home and Delete leave "bd"; X goes
    // in at the front and ä at the end.
    EXPECT_EQ(f->Text(), "Xbdä");
    EXPECT_EQ(kit.display.Row(1), " ****_____________");
    // The field starts at column 1 and holds four characters, so the cursor stands at 5. The ä
    // counts as one column and one asterisk although it has two bytes.
    EXPECT_EQ(kit.display.CursorPosition().column, 5);
    EXPECT_TRUE(kit.display.CursorVisible());
}

TEST(FormattedText, ShowsTextThroughItsMasks) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 3};
    // The two masks run side by side, 20 characters each: a C stands where the text shows through,
    // an L where the second mask's blank is drawn.
    auto *f = w.Add(std::make_unique<FormattedText>("CCLCCLCCLCCLCCLCCLCC", "00 00 00 00 00 00 00"));
    f->place = {1, 1, 20, 1};
    f->SetText("00000000000000");
    // Seven pairs of C make 14 characters; the six blanks do not count.
    EXPECT_EQ(static_cast<FormattedText *>(f)->maxLength, 14);
    kit.windows.Add(&w);
    w.SetCurrent(f);
    kit.display.Key(KEY_HOME);
    // Typing replaces instead of inserting: the five characters take the place of the first five
    // zeros, and the length stays 14. The cursor steps over the blanks by itself.
    kit.display.Type("1A2B3");
    Drain(kit);
    EXPECT_EQ(kit.display.Row(1), " 1A 2B 30 00 00 00 00");
    EXPECT_EQ(f->Text(), "1A2B3000000000");
}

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
    kit.display.Key(U' ');         // check box is current
    // Alt with the hot letter reaches a button inside the group while the check box outside it is
    // current.
    kit.display.Key(U'z', MOD_ALT); // radio Zwei
    Drain(kit);
    EXPECT_TRUE(check->IsSelected());
    EXPECT_FALSE(one->IsSelected());
    EXPECT_TRUE(two->IsSelected());
    EXPECT_EQ(kit.display.Row(1), " [X] Siegel");
    EXPECT_EQ(kit.display.Row(3), " │( ) Eins          │");
    EXPECT_EQ(kit.display.Row(4), " │(•) Zwei          │");
}

TEST(Buttons, APromptsHotLetterMovesToTheNextControl) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 6};
    auto *a = w.Add(std::make_unique<TextField>(8));
    a->place = {1, 1, 8, 1};
    // A prompt does not keep the focus itself: its hot letter passes it to the control added next,
    // so the order of the Add calls matters.
    w.Add(std::make_unique<Prompt>("~Name:"))->place = {1, 2, 6, 1};
    auto *b = w.Add(std::make_unique<TextField>(8));
    b->place = {1, 3, 8, 1};
    kit.windows.Add(&w);
    kit.display.Key(U'n', MOD_ALT);
    Drain(kit);
    EXPECT_EQ(w.Current(), b);
}

TEST(Menu, HighlightCallsCurrentAndNotCurrentAndEnterSelects) {
    calls.clear();
    KitRig kit;
    Window w;
    w.windowFlags = WF_FULL_SCREEN;
    w.Add(std::make_unique<Border>());
    auto *bar = w.Add(std::make_unique<PullDownMenu>());
    auto *file = bar->Add(std::make_unique<PullDownItem>("~Datei"));
    for (const char *t : {"~Eins", "~Zwei"}) {
        auto *item = file->Add(std::make_unique<PopUpItem>(t));
        item->userFunction = Record;
    }
    auto *help = bar->Add(std::make_unique<PullDownItem>("~Hilfe"));
    // Has a value but no user function, so choosing it leaves an event and no entry in calls.
    help->Add(std::make_unique<PopUpItem>("~Drei"))->value = 10041;
    kit.windows.Add(&w);
    kit.display.Key(KeyF(10));
    kit.display.Step([&] {
        EXPECT_EQ(kit.display.Row(1), "║ Datei  Hilfe                                                                 ║");
        EXPECT_EQ(kit.display.Row(2), "║┌──────┐                                                                      ║");
        EXPECT_EQ(kit.display.Row(3), "║│ Eins │                                                                      ║");
        // Opening the menu highlights its first item at once, which is why Enter right after Alt+H
        // chooses Drei.
        EXPECT_EQ(kit.display.At(2, 3).paint, Paint::MenuCurrent);
    });
    kit.display.Key(KEY_DOWN);
    kit.display.Key(KEY_ENTER);
    kit.display.Key(U'h', MOD_ALT);
    kit.display.Key(KEY_ENTER);
    Drain(kit);
    // Opening gives ~Eins:-204, and Down gives ~Eins:-13 and ~Zwei:-204. Enter takes the highlight
    // off Zwei before it reports the choice, so -13 comes ahead of 1002.
    EXPECT_EQ(calls, (std::vector<std::string>{"~Eins:-204", "~Eins:-13", "~Zwei:-204",
                                               "~Zwei:-13", "~Zwei:1002"}));
    EXPECT_FALSE(static_cast<PullDownMenu *>(bar)->IsOpen());
    Event e;
    kit.events.Get(e);
    EXPECT_EQ(e.code, 10041) << "an item without user function puts its value";
}

TEST(Buttons, PlainLettersPickHotKeysOnlyFromAButton) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 8};
    // Added first, so the list is current when the typing starts.
    auto *list = w.Add(std::make_unique<VerticalList>());
    list->place = {1, 1, 10, 3};
    list->Add(std::make_unique<Button>("alpha"));
    auto *del = w.Add(std::make_unique<Button>("~Löschen"));
    del->place = {1, 5, 12, 1};
    del->value = 10601;
    del->flags |= OF_SEND_MESSAGE;
    kit.windows.Add(&w);
    // The same letter is typed twice, first on the list and then on a button; without Alt it works
    // as a hot key only in the second place.
    kit.display.Type("l"); // on the list: not a hot key
    kit.display.Key(KEY_TAB);
    kit.display.Type("L"); // on a button: picks ~L
    Drain(kit);
    Event e;
    // Checked before the read, so that Get has an event to fetch.
    ASSERT_EQ(kit.events.Pending(), 1u);
    kit.events.Get(e);
    EXPECT_EQ(e.code, 10601);
}
