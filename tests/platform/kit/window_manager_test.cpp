/*
 * Drives the window manager with scripted keys, mouse events and program events, and checks focus
 * changes, button presses, closing, exit and drawing. Most dialogs come from one helper whose
 * controls report to a shared list of calls. A key is first fetched from the event queue and then
 * handed to the manager, and a handler may queue a further event that has to be fetched in turn.
 * Windows added by plain pointer still belong to the test.
 */
#include "platform/kit/controls.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

namespace {

// Shared by the tests of this file, so a test that reads it has to clear it first.
std::vector<std::string> calls;

int Record(Object *o, Event &, int code) {
    // Uses the name and not the text, so an entry does not depend on what a field holds or how a
    // button is labelled.
    calls.push_back(o->name + ":" + std::to_string(code));
    return 0;
}

// A dialog with two fields and a button; the button sends 10100.
std::unique_ptr<Window> Dialog(bool modal) {
    auto w = std::make_unique<Window>();
    w->windowFlags = modal ? WF_MODAL : 0;
    w->place = {0, 0, 30, 8};
    w->Add(std::make_unique<Border>());
    w->Add(std::make_unique<Title>("Probe"));
    for (const char *name : {"a", "b"}) {
        auto f = std::make_unique<TextField>(10);
        f->name = name;
        // Field a stands in row 1 and field b in row 2 of the window. The mouse test aims at these
        // rows.
        f->place = {2, name[0] == 'a' ? 1 : 2, 12, 1};
        f->userFunction = Record;
        w->Add(std::move(f));
    }
    // The tilde marks the hot letter, so Alt+L presses this button.
    auto b = std::make_unique<Button>("~Los");
    b->name = "go";
    b->place = {2, 5, 12, 1};
    b->value = 10100;
    b->flags |= OF_SEND_MESSAGE;
    b->userFunction = Record;
    w->Add(std::move(b));
    return w;
}

} // namespace

TEST(WindowManager, CurrentObjectChangesCallNotCurrentThenCurrent) {
    calls.clear();
    KitRig kit;
    auto w = Dialog(true);
    kit.windows.Add(w.get());
    // Border and title come first in the window but take no focus. Adding the window already
    // records this one call.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:-204"})) << "the first field becomes current";
    calls.clear();
    kit.display.Key(KEY_TAB);
    kit.display.Key(KEY_TAB);
    kit.display.Key(KEY_BACKTAB);
    kit.display.Key(KEY_ENTER); // on b: no default button, nothing happens
    // One round for each of the four keys.
    for (int i = 0; i < 4; ++i) {
        Event e;
        kit.events.Get(e);
        kit.windows.Event(e);
    }
    // The control that is left gets -13 before the new one gets -204. The pairs are a to b, b to
    // go, and back from go to b; Enter adds nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:-13", "b:-204", "b:-13", "go:-204", "go:-13",
                                               "b:-204"}));
    EXPECT_EQ(w->Current()->name, "b");
}

TEST(WindowManager, TabAndShiftTabWrapAroundTheControls) {
    const struct {
        std::vector<char32_t> keys;
        std::vector<std::string> calls;
        const char *current;
    } cases[] = {
        {{KEY_TAB, KEY_TAB, KEY_TAB},
         {"a:-13", "b:-204", "b:-13", "go:-204", "go:-13", "a:-204"},
         "a"},
        {{KEY_BACKTAB}, {"a:-13", "go:-204"}, "go"},
    };
    for (const auto &c : cases) {
        KitRig kit;
        auto w = Dialog(true);
        kit.windows.Add(w.get());
        // Adding the window has recorded a call for field a, which is not part of the expected
        // list.
        calls.clear();
        for (char32_t key : c.keys)
            kit.display.Key(key);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            Event e;
            kit.events.Get(e);
            kit.windows.Event(e);
        }
        EXPECT_EQ(calls, c.calls) << c.keys.size() << " keys";
        EXPECT_EQ(w->Current()->name, c.current);
    }
}

TEST(WindowManager, ButtonPressCallsUserFunctionThenQueuesItsValue) {
    calls.clear();
    KitRig kit;
    auto w = Dialog(true);
    kit.windows.Add(w.get());
    calls.clear();
    kit.display.Key(U'l', MOD_ALT);
    Event e;
    kit.events.Get(e);
    kit.windows.Event(e);
    // The hot key first moves the focus from a to the button and then reports the press as 1002.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:-13", "go:-204", "go:1002"}));
    // The button's value is not handled within the key event. It waits in the queue and comes out
    // with the next Get.
    kit.events.Get(e);
    EXPECT_EQ(e.code, 10100);
}

TEST(WindowManager, ExitHookAskedOnlyWhenNoModalWindowIsCurrent) {
    int asked = 0;
    // The hook counts its calls and agrees to the exit by returning KIT_EXIT.
    KitRig kit([&] {
        ++asked;
        return KIT_EXIT;
    });
    auto main = Dialog(false);
    kit.windows.Add(main.get());
    auto modal = Dialog(true);
    kit.windows.Add(modal.get());
    Event ask(KIT_EXIT_ASK);
    EXPECT_EQ(kit.windows.Event(ask), KIT_EXIT_ASK) << "refused while the modal window is current";
    Event ctrlC(KIT_EXIT);
    // The raw code marks this KIT_EXIT as coming from the keyboard. It is then treated as a
    // question, unlike the plain KIT_EXIT further down.
    ctrlC.rawCode = RAW_EXIT_KEY;
    EXPECT_EQ(kit.windows.Event(ctrlC), KIT_EXIT_ASK);
    EXPECT_EQ(asked, 0);
    // With the modal window gone the main window is current, and the same question now reaches the
    // hook.
    kit.windows.Subtract(modal.get());
    EXPECT_EQ(kit.windows.Event(ask), KIT_EXIT);
    EXPECT_EQ(asked, 1);
    Event exit(KIT_EXIT);
    EXPECT_EQ(kit.windows.Event(exit), KIT_EXIT) << "KIT_EXIT itself never asks";
    EXPECT_EQ(asked, 1);
}

TEST(WindowManager, CloseTakesOffCurrentButAsksOnTheScreenWindow) {
    int asked = 0;
    KitRig kit([&] {
        ++asked;
        // This hook refuses, so the screen window has to stay.
        return KIT_EXIT_ASK;
    });
    auto main = Dialog(false);
    kit.windows.Add(main.get());
    // From here on, closing this window means asking for the exit instead of taking the window
    // off.
    kit.windows.SetScreenWindow(main.get());
    bool destroyed = false;
    // Reports its own destruction through a flag that outlives it.
    struct Owned : Window {
        bool &flag;
        explicit Owned(bool &f) : flag(f) { place = {5, 5, 10, 4}; }
        ~Owned() override { flag = true; }
    };
    // Passing the unique_ptr hands the window over to the manager, which destroys it on closing.
    kit.windows.Add(std::make_unique<Owned>(destroyed));
    Event close(KIT_CLOSE);
    EXPECT_EQ(kit.windows.Event(close), KIT_CLOSE);
    EXPECT_TRUE(destroyed) << "an owned window is destroyed when closed";
    EXPECT_EQ(kit.windows.Current(), main.get());
    kit.display.Key(KEY_ESC);
    Event e;
    kit.events.Get(e);
    kit.windows.Event(e); // Esc puts KIT_CLOSE
    kit.events.Get(e);
    EXPECT_EQ(e.code, KIT_CLOSE);
    // Only the screen window is left, so the close event goes to the hook and its refusal comes
    // back as the result.
    EXPECT_EQ(kit.windows.Event(e), KIT_EXIT_ASK);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(kit.windows.Holds(main.get()));
}

TEST(WindowManager, ClickOutsideAModalWindowIsRefused) {
    KitRig kit;
    auto back = Dialog(false);
    back->place = {0, 0, 30, 8};
    kit.windows.Add(back.get());
    auto modal = Dialog(true);
    modal->place = {40, 10, 30, 8};
    kit.windows.Add(modal.get());
    // Cell (3, 1) lies on field a of the back window, which would take the click if no modal
    // window were current.
    Event click = Event::Mouse(3, 1);
    kit.windows.Event(click);
    EXPECT_EQ(kit.windows.Current(), modal.get());
    EXPECT_EQ(kit.display.Beeps(), 1);
    // The modal window starts at (40, 10), so this is column 3, row 2 inside it.
    Event inside = Event::Mouse(43, 12); // field b of the modal window
    kit.windows.Event(inside);
    EXPECT_EQ(modal->Current()->name, "b");
}

TEST(WindowManager, HangUpTakesEveryWindowOffAndEndsTheLoop) {
    KitRig kit;
    auto a = Dialog(false);
    auto b = Dialog(true);
    kit.windows.Add(a.get());
    kit.windows.Add(b.get());
    // No input is scripted, so the loop ends by itself and returns 1.
    EXPECT_EQ(kit.RunUntilExit(), 1);
    EXPECT_EQ(kit.windows.Count(), 0u);
}

TEST(WindowManager, CentresAndDrawsFrameTitleAndShadow) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 20, 5};
    w.Add(std::make_unique<Border>());
    w.Add(std::make_unique<SystemButton>());
    w.Add(std::make_unique<Title>("Über"));
    kit.windows.Centre(w);
    kit.windows.Add(&w);
    EXPECT_EQ(w.place.left, 30);
    EXPECT_EQ(w.place.top, 10);
    EXPECT_EQ(kit.display.Row(10), std::string(30, ' ') + "╔═[■]══ Über ══════╗");
    EXPECT_EQ(kit.display.Row(14), std::string(30, ' ') + "╚══════════════════╝");
    // The window covers columns 30 to 49 and rows 10 to 14. Its shadow falls on the column to the
    // right and the row below, where it begins two columns in: column 32 is shadowed, column 31 is
    // still desktop.
    EXPECT_EQ(kit.display.At(50, 11).paint, Paint::Shadow);
    EXPECT_EQ(kit.display.At(32, 15).paint, Paint::Shadow);
    EXPECT_EQ(kit.display.At(31, 15).paint, Paint::Desktop);
}

TEST(WindowManager, ResizeCentresAgain) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 20, 5};
    kit.windows.Centre(w);
    kit.windows.Add(&w);
    // Centre is not called again. The manager remembers the wish and applies it when it handles
    // the resize event.
    kit.display.Resize(120, 40);
    Event e;
    kit.events.Get(e);
    kit.windows.Event(e);
    // (120 - 20) / 2 is 50, and (40 - 5) / 2 is rounded down to 17.
    EXPECT_EQ(w.place.left, 50);
    EXPECT_EQ(w.place.top, 17);
}
