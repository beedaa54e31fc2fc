/*
 * Checks the keyboard model of a window: hot letters, the Tab order, radio groups, the default
 * button and lists. Most tests build the same dialog, script some keys, run them through the
 * window manager and compare the focus, the marked choice and the codes the buttons sent. A sent
 * code may already have been handled by the window or may still wait in the queue, so both places
 * are read together. Steps put between the keys look at the state in the middle of a script.
 */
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
    // A prompt takes no focus itself. Alt+N therefore goes to the control added after it, which is
    // b and not a.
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
    // Added first, so the focus starts on the list.
    auto *list = w.Add(std::make_unique<VerticalList>());
    list->place = {1, 1, 10, 3};
    list->Add(std::make_unique<Button>("alpha"));
    auto *del = w.Add(std::make_unique<Button>("~Löschen"));
    del->place = {1, 5, 12, 1};
    del->value = 10601;
    del->flags |= OF_SEND_MESSAGE;
    kit.windows.Add(&w);
    // Without Alt a letter counts as a hot key only while a button has the focus. Upper and lower
    // case make no difference.
    kit.display.Type("l"); // on the list: not a hot key
    kit.display.Key(KEY_TAB);
    kit.display.Type("L"); // on a button: picks ~L
    Drain(kit);
    Event e;
    // Exactly one event shows that the first letter sent nothing. The assertion also keeps Get
    // from being called on an empty queue.
    ASSERT_EQ(kit.events.Pending(), 1u);
    kit.events.Get(e);
    EXPECT_EQ(e.code, 10601);
}

namespace {

// A dialog as the keyboard model sees it: a field, a radio group of three ("Zwei"
// marked) in a group box, a check box, the default button and another button. Every
// button sends its own code; the radio buttons 10201 to 10203.
struct Recording : Window {
    std::vector<int> got; // program events handled
    int HandleEvent(Event &e) override {
        // Takes down the codes from 10000 on and still passes each event to Window, so that
        // recording does not change how the window behaves.
        if (e.code >= 10000)
            got.push_back(e.code);
        return Window::HandleEvent(e);
    }
};

// The window owns the controls. The pointers kept here are for the tests and are valid as long as
// w lives.
struct ModelDialog {
    Recording w;
    Object *field;
    std::vector<Object *> radios;
    Object *check;
    Object *ok;
    Object *cancel;
    ModelDialog() {
        w.place = {0, 0, 40, 12};
        field = w.Add(std::make_unique<TextField>(8));
        field->place = {1, 1, 10, 1};
        auto *group = w.Add(std::make_unique<Group>("Wahl"));
        group->place = {1, 2, 20, 5};
        // Places inside the group count from the group's own corner, so the radio buttons start
        // again at row 1.
        int row = 1;
        for (const char *label : {"~Eins", "~Zwei", "~Drei"}) {
            auto *radio = group->Add(std::make_unique<Button>(label, ButtonStyle::Radio));
            radio->place = {1, row++, 10, 1};
            // The row has already been raised by the line above: the first button stands in row 1,
            // row is now 2, and 10200 + 2 - 1 gives 10201.
            radio->value = 10200 + row - 1;
            radio->flags |= OF_SEND_MESSAGE;
            radios.push_back(radio);
        }
        // Marks the choice before the window is added. This sends no event, so the tests start
        // with nothing recorded.
        radios[1]->SetSelected(true);
        check = Send(w.Add(std::make_unique<Button>("~Siegel", ButtonStyle::CheckBox)), 10300);
        check->place = {1, 7, 12, 1};
        ok = Send(w.Add(std::make_unique<Button>("~OK")), 10400);
        ok->place = {1, 9, 10, 1};
        // Enter presses this button unless another push button has the focus.
        ok->flags |= OF_DEFAULT;
        cancel = Send(w.Add(std::make_unique<Button>("~Abbruch")), 10401);
        cancel->place = {14, 9, 10, 1};
    }
    // Gives a control its code and the flag that makes it send the code when it is pressed.
    static Object *Send(Object *o, int code) {
        o->value = code;
        o->flags |= OF_SEND_MESSAGE;
        return o;
    }
    // Index of the marked radio button, -1 if none is marked. With two or more marked the result
    // is 99, which no test expects, so a group that fails to clear its old mark is noticed.
    int Marked() const {
        int marked = -1;
        for (std::size_t i = 0; i < radios.size(); ++i)
            if (radios[i]->IsSelected())
                marked = marked < 0 ? static_cast<int>(i) : 99;
        return marked;
    }
};

// The events the buttons sent: those handled so far and those still queued.
std::vector<int> Sent(KitRig &kit, ModelDialog &d) {
    // A copy, so the events still queued are added to the result but not to the window's own
    // record.
    std::vector<int> codes = d.w.got;
    Event e;
    // Empties the queue without handling the events. A second call would therefore miss the codes
    // found here.
    while (kit.events.Pending() > 0) {
        kit.events.Get(e);
        codes.push_back(e.code);
    }
    return codes;
}

} // namespace

TEST(KeyboardModel, ARadioGroupIsOneTabStopEnteredOnItsMarkedChoice) {
    KitRig kit;
    ModelDialog d;
    kit.windows.Add(&d.w);
    std::vector<Object *> seen;
    for (int i = 0; i < 6; ++i) {
        kit.display.Key(KEY_TAB);
        // Runs in its turn within the script, after the Tab before it has been handled, so each
        // stop is seen and not just the last one.
        kit.display.Step([&] { seen.push_back(d.w.Current()); });
    }
    // The six Tabs ended on the marked radio button. This one goes on to the check box, and the
    // next key comes back.
    kit.display.Key(KEY_TAB);
    kit.display.Key(KEY_BACKTAB); // from the check box back into the group
    Drain(kit);
    EXPECT_EQ(seen,
              (std::vector<Object *>{d.radios[1], d.check, d.ok, d.cancel, d.field, d.radios[1]}));
    // Entering backwards also lands on the marked choice, not on the last button of the group.
    EXPECT_EQ(d.w.Current(), d.radios[1]);
    EXPECT_EQ(d.Marked(), 1) << "moving through the group marks nothing";
    EXPECT_TRUE(Sent(kit, d).empty());
}

// A control put in the place of another keeps that place in the Tab order and on the
// screen; a current one that leaves takes the focus with it.
TEST(KeyboardModel, AReplacedControlKeepsItsPlaceInTheTabOrder) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 6};
    auto *first = w.Add(std::make_unique<TextField>(8));
    first->place = {1, 1, 8, 1};
    auto *old = w.Add(std::make_unique<TextField>(8));
    old->place = {1, 2, 8, 1};
    auto *last = w.Add(std::make_unique<Button>("~OK"));
    last->place = {1, 4, 8, 1};
    kit.windows.Add(&w);
    // The old field must be current for the test to show that the focus goes with it.
    ASSERT_TRUE(w.SetCurrent(old));

    auto by = std::make_unique<TextField>(8);
    by->place = old->place;
    by->SetText("neu");
    // Kept because the unique_ptr is empty after the move.
    TextField *fresh = by.get();
    // The window takes over the new control and gives the old one back to the caller, now without
    // a parent.
    std::unique_ptr<Object> out = w.Replace(old, std::move(by));
    EXPECT_EQ(out.get(), old);
    EXPECT_EQ(out->Parent(), nullptr);
    EXPECT_EQ(fresh->Parent(), &w);
    EXPECT_EQ(w.Current(), nullptr) << "the focus left with the old field";
    EXPECT_EQ(w.Replace(old, std::make_unique<TextField>(8)), nullptr) << "no longer a child";
    // Without a new control nothing is exchanged, and fresh stays in the window, as the Tab round
    // below shows.
    EXPECT_EQ(w.Replace(fresh, nullptr), nullptr);

    std::vector<Object *> seen;
    // No control is current, so the first Tab goes to the first one. The new field then comes
    // second, where the old one was, although it was added last.
    for (int i = 0; i < 3; ++i) {
        kit.display.Key(KEY_TAB);
        kit.display.Step([&] { seen.push_back(w.Current()); });
    }
    std::string row;
    kit.display.Step([&] { row = kit.display.Row(2); });
    Drain(kit);
    EXPECT_EQ(seen, (std::vector<Object *>{first, fresh, last}));
    EXPECT_NE(row.find("neu"), std::string::npos) << row;
}

TEST(KeyboardModel, ArrowsMoveTheMarkWithinTheGroupAndSkipWhatIsDisabled) {
    struct Case {
        const char *what;
        std::vector<char32_t> keys;
        int marked;
        std::vector<int> sent;
    } cases[] = {
        {"down", {KEY_DOWN}, 2, {10203}},
        {"down wraps", {KEY_DOWN, KEY_DOWN}, 0, {10203, 10201}},
        {"up", {KEY_UP}, 0, {10201}},
        {"right and left", {KEY_RIGHT, KEY_LEFT}, 1, {10203, 10202}},
    };
    for (const Case &c : cases) {
        KitRig kit;
        ModelDialog d;
        kit.windows.Add(&d.w);
        // Adding the window puts the focus on the field, where the arrows would not reach the
        // group.
        d.w.SetCurrent(d.radios[1]);
        for (char32_t k : c.keys)
            kit.display.Key(k);
        Drain(kit);
        EXPECT_EQ(d.Marked(), c.marked) << c.what;
        // An arrow moves focus and mark together, while Tab moves the focus alone.
        EXPECT_EQ(d.w.Current(), d.radios[static_cast<std::size_t>(c.marked)]) << c.what;
        EXPECT_EQ(Sent(kit, d), c.sent) << c.what;
    }
    KitRig kit;
    ModelDialog d;
    // Down from the second button passes the disabled third one and wraps to the first.
    d.radios[2]->Enable(false);
    kit.windows.Add(&d.w);
    d.w.SetCurrent(d.radios[1]);
    kit.display.Key(KEY_DOWN);
    Drain(kit);
    EXPECT_EQ(d.Marked(), 0) << "a disabled choice is passed over";
}

TEST(KeyboardModel, EnterPressesTheDefaultButtonExceptOnAnotherButtonAndSpaceToggles) {
    struct Case {
        const char *what;
        int focus; // 0 field, 1 radio Eins, 2 check box, 3 OK, 4 Abbruch
        char32_t key;
        std::vector<int> sent;
        int marked;
        // Enter presses OK with 10400 from everywhere except Abbruch, which presses itself. On a
        // radio button it leaves the mark on Zwei, while Space moves the mark to Eins and sends
        // 10201.
        bool checked;
    } cases[] = {
        {"Enter in the field", 0, KEY_ENTER, {10400}, 1, false},
        {"Enter on a radio button", 1, KEY_ENTER, {10400}, 1, false},
        {"Enter on the check box", 2, KEY_ENTER, {10400}, 1, false},
        {"Enter on the default button", 3, KEY_ENTER, {10400}, 1, false},
        {"Enter on another button", 4, KEY_ENTER, {10401}, 1, false},
        {"Space on a radio button", 1, U' ', {10201}, 0, false},
        {"Space on the check box", 2, U' ', {10300}, 1, true},
        {"Space on another button", 4, U' ', {10401}, 1, false},
    };
    for (const Case &c : cases) {
        KitRig kit;
        ModelDialog d;
        kit.windows.Add(&d.w);
        // The order must match the focus numbers in Case.
        Object *focus[] = {d.field, d.radios[0], d.check, d.ok, d.cancel};
        // Giving Eins the focus this way does not mark it. The Enter case depends on this when it
        // expects the mark to stay on 1.
        d.w.SetCurrent(focus[c.focus]);
        kit.display.Key(c.key);
        Drain(kit);
        EXPECT_EQ(Sent(kit, d), c.sent) << c.what;
        EXPECT_EQ(d.Marked(), c.marked) << c.what;
        EXPECT_EQ(d.check->IsSelected(), c.checked) << c.what;
    }
}

TEST(KeyboardModel, EnterInAListActivatesTheEntryNotTheDefault) {
    KitRig kit;
    ModelDialog d;
    auto *list = d.w.Add(std::make_unique<VerticalList>());
    list->place = {24, 1, 12, 4};
    list->SetEntries(std::vector<std::string>{"alpha", "beta"});
    std::vector<ListNotice> notices;
    // The lambda holds a reference to notices, so the vector has to exist as long as the list can
    // report.
    list->onNotice = [&](VerticalList &, ListNotice n, int) { notices.push_back(n); };
    kit.windows.Add(&d.w);
    d.w.SetCurrent(list);
    kit.display.Key(KEY_ENTER);
    Drain(kit);
    // OK would have sent 10400, so an empty result means that the list kept Enter for itself.
    EXPECT_TRUE(Sent(kit, d).empty());
    ASSERT_FALSE(notices.empty());
    // Only the last notice is checked, since others may come before it.
    EXPECT_EQ(notices.back(), ListNotice::Activated);
}

TEST(KeyboardModel, TheDefaultButtonIsShownAsSuchWhileEnterWouldPressIt) {
    KitRig kit;
    ModelDialog d;
    kit.windows.Add(&d.w);
    // Cell (3, 9) lies on the OK button, which covers columns 1 to 10 of row 9. The paint is read
    // anew with each call, but it changes only when Refresh has drawn the window again.
    const auto okPaint = [&] { return kit.display.At(3, 9).paint; };
    d.w.SetCurrent(d.field);
    kit.windows.Refresh();
    EXPECT_EQ(okPaint(), Paint::ButtonDefault);
    d.w.SetCurrent(d.radios[0]);
    kit.windows.Refresh();
    EXPECT_EQ(okPaint(), Paint::ButtonDefault);
    d.w.SetCurrent(d.cancel);
    kit.windows.Refresh();
    EXPECT_EQ(okPaint(), Paint::Button) << "Enter presses Abbruch now";
    // Abbruch starts in column 14 of the same row, so column 17 lies on it.
    EXPECT_EQ(kit.display.At(17, 9).paint, Paint::ButtonCurrent);
    d.w.SetCurrent(d.ok);
    kit.windows.Refresh();
    // Being current goes before being the default, so OK has the same paint here as any other
    // current button.
    EXPECT_EQ(okPaint(), Paint::ButtonCurrent);
}

TEST(KeyboardModel, RadioButtonsBesideEachOtherFormAGroupUntilSomethingElseStands) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 40, 10};
    std::vector<Button *> mode, store;
    for (const char *label : {"~Passphrase", "He~xadezimal", "~Generiert"})
        mode.push_back(w.Add(std::make_unique<Button>(label, ButtonStyle::Radio)));
    // The prompt between the two rows of radio buttons ends the first group. Without it all five
    // would be neighbours.
    w.Add(std::make_unique<Prompt>("Schlüsselspeicher:"));
    for (const char *label : {"Schlüssel~datei", "~Chipkarte"})
        store.push_back(w.Add(std::make_unique<Button>(label, ButtonStyle::Radio)));
    // Numbers both groups through: 0 to 2 are the mode buttons, 3 and 4 the store buttons, and the
    // number is also the row.
    for (std::size_t i = 0; i < mode.size() + store.size(); ++i)
        (i < mode.size() ? mode[i] : store[i - mode.size()])->place = {1, static_cast<int>(i), 16,
                                                                       1};
    // Any member finds its whole group, here the middle one, and the members come in the order
    // they were added.
    EXPECT_EQ(RadioGroup(*mode[1]), mode);
    EXPECT_EQ(RadioGroup(*store[0]), store);
    // One mark in each group. The second does not clear the first because the groups are separate.
    mode[0]->SetSelected(true);
    store[1]->SetSelected(true);
    kit.windows.Add(&w);
    EXPECT_EQ(w.Current(), mode[0]) << "the focus enters on the marked choice";
    // Alt+G marks Generiert and clears Passphrase. Tab then leaves the group and enters the next
    // one on its marked second button.
    kit.display.Key(U'g', MOD_ALT);
    kit.display.Key(KEY_TAB);
    Drain(kit);
    EXPECT_TRUE(mode[2]->IsSelected());
    EXPECT_FALSE(mode[0]->IsSelected());
    EXPECT_TRUE(store[1]->IsSelected()) << "the other group keeps its mark";
    EXPECT_EQ(w.Current(), store[1]);
}
