/*
 * Checks Window::Exec, which shows a window, runs an event loop of its own and returns only when
 * that run has ended. A run ends with the code given to EndModal, with EXEC_CLOSED when the window
 * is closed or may not run, or with EXEC_EXIT when the program is ending or the input has run out.
 * Because Exec blocks, input is posted before the call, and whatever must happen during the run
 * sits in an event handler.
 */
#include "platform/kit/controls.h"
#include "platform/kit/environment.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kit;

namespace {

constexpr int kDone = 10100;       // the dialog ends its run with this code
constexpr int kEndProgram = 10101; // the dialog's handler answers KIT_EXIT

// A dialog that ends its modal run on kDone, answers KIT_EXIT to kEndProgram and runs
// `onEvent` for every other program event.
struct Dialog : Window {
    std::function<void(Event &)> onEvent;
    Dialog() {
        // The mouse tests depend on this place: (13, 5) hits the system button on the top row, and
        // (20, 4) lies one row above the dialog.
        place = {10, 5, 30, 8};
        Add(std::make_unique<Border>());
        Add(std::make_unique<SystemButton>());
        Add(std::make_unique<kit::Title>("Probe"));
        auto b = std::make_unique<Button>("~Fertig");
        b->place = {2, 5, 12, 1};
        b->value = kDone;
        // With this flag the pressed button sends its value as an event, which is how Enter comes
        // back to HandleEvent as kDone.
        b->flags |= OF_SEND_MESSAGE;
        Add(std::move(b));
    }
    int HandleEvent(Event &e) override {
        if (e.code == kDone) {
            EndModal(kDone);
            return e.code;
        }
        // Returning KIT_EXIT is enough to end the program, no event has to be posted. Like kDone,
        // this code lies above 10000 and must be caught before the onEvent branch.
        if (e.code == kEndProgram)
            return KIT_EXIT;
        // onEvent may be unset, and calling an empty std::function throws, hence the second test.
        // The event still goes on to Window afterwards.
        if (e.code >= 10000 && onEvent)
            onEvent(e);
        return Window::HandleEvent(e);
    }
};

// A full-screen window with two fields, "b" current.
struct Below : Window {
    // Plain pointers to children the window owns through Add. They are only for naming the fields
    // in the tests.
    Object *a;
    Object *b;
    Below() {
        place = {0, 0, 80, 25};
        a = Add(std::make_unique<TextField>(10));
        a->place = {2, 2, 12, 1};
        b = Add(std::make_unique<TextField>(10));
        b->place = {2, 4, 12, 1};
    }
};

} // namespace

TEST(ModalRun, EndsTheSameWayOnCloseAndOnTheExitEvent) {
    struct Case {
        const char *what;
        std::vector<Event> input; // nothing more: the input has ended
        int result;
        // Says whether KIT_EXIT must wait in the event queue after Exec. Input that merely ended
        // also gives EXEC_EXIT but leaves nothing there. The Enter behind an exit event would turn
        // the result into kDone if the run went on.
        bool exitPassedOn;
    } cases[] = {
        {"EndModal", {Event::Key(KEY_ENTER)}, kDone, false},
        {"Esc", {Event::Key(KEY_ESC)}, EXEC_CLOSED, false},
        {"Alt+F4", {Event::Key(KeyF(4), MOD_ALT)}, EXEC_CLOSED, false},
        {"close event", {Event(KIT_CLOSE)}, EXEC_CLOSED, false},
        {"system button", {Event::Mouse(10 + 3, 5)}, EXEC_CLOSED, false},
        {"exit event", {Event(KIT_EXIT), Event::Key(KEY_ENTER)}, EXEC_EXIT, true},
        {"a handler ends the program",
         {Event(kEndProgram), Event::Key(KEY_ENTER)},
         EXEC_EXIT,
         true},
        {"input ended", {}, EXEC_EXIT, false},
        {"exit asked: not while modal", {Event(KIT_EXIT_ASK), Event::Key(KEY_ENTER)}, kDone, false},
        {"Ctrl+C: not while modal", {Event::Key(KEY_CTRL_C), Event::Key(KEY_ENTER)}, kDone, false},
    };
    for (const Case &c : cases) {
        int asked = 0;
        // The rig's callback would agree to exit if asked. A count of 0 shows that neither the
        // exit question nor Ctrl+C gets that far during a modal run.
        KitRig kit([&] {
            ++asked;
            return KIT_EXIT;
        });
        for (const Event &e : c.input)
            kit.display.Post(e);
        Dialog d;
        EXPECT_EQ(d.Exec(), c.result) << c.what;
        // The dialog lives on the stack, so the window manager must have let go of it by the time
        // Exec returns.
        EXPECT_FALSE(kit.windows.Holds(&d)) << c.what;
        EXPECT_FALSE(d.InModalRun()) << c.what;
        EXPECT_EQ(asked, 0) << c.what;
        EXPECT_EQ(kit.events.Pending(), c.exitPassedOn ? 1u : 0u) << c.what;
        if (c.exitPassedOn) {
            Event e;
            kit.events.Get(e);
            EXPECT_EQ(e.code, KIT_EXIT) << c.what;
        }
    }
}

TEST(ModalRun, IsModalAndRestoresTheCurrentWindowAndObject) {
    KitRig kit;
    Below below;
    Window other;
    other.place = {40, 2, 20, 5};
    kit.windows.Add(&below);
    below.SetCurrent(below.b);
    Dialog d;
    bool modal = false;
    d.onEvent = [&](Event &) {
        modal = d.IsModal() && kit.windows.Current() == &d;
        below.SetCurrent(below.a); // the window below changes meanwhile
        kit.windows.Add(&other);   // and another window is shown on top
        d.EndModal(kDone);
    };
    kit.display.Click(20, 4); // outside the dialog: beeps
    kit.display.Post(Event(10200));
    EXPECT_EQ(d.Exec(), kDone);
    EXPECT_TRUE(modal);
    EXPECT_EQ(kit.display.Beeps(), 1);
    // "other" was added last, yet the window that was current when Exec began is current again,
    // and so is its field b, although the handler had switched to a.
    EXPECT_EQ(kit.windows.Current(), &below);
    EXPECT_EQ(below.Current(), below.b);
    EXPECT_TRUE(kit.windows.Holds(&other));
}

TEST(ModalRun, AFocusThatWentAwayIsNotRestored) {
    KitRig kit;
    Below below;
    kit.windows.Add(&below);
    below.SetCurrent(below.b);
    Dialog d;
    // Field b was current when the run began and is taken out of its window during it.
    d.onEvent = [&](Event &) { below.Subtract(below.b); };
    kit.display.Post(Event(10200));
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(d.Exec(), kDone);
    // With its remembered object gone, Exec leaves no object current. It does not fall back to
    // field a.
    EXPECT_EQ(below.Current(), nullptr);
}

TEST(ModalRun, AWindowRunningOwnedOrWithoutAKitReturnsAtOnce) {
    {
        // The inner block ends before the KitRig is built, so this dialog has no window manager to
        // run in.
        Dialog alone;
        EXPECT_EQ(alone.Exec(), EXEC_CLOSED) << "no window manager";
    }
    KitRig kit;
    Dialog d;
    int again = 0;
    // Exec called from inside the dialog's own run is refused, and the outer run carries on until
    // Enter ends it with kDone.
    d.onEvent = [&](Event &) { again = d.Exec(); };
    kit.display.Post(Event(10200));
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(d.Exec(), kDone);
    EXPECT_EQ(again, EXEC_CLOSED);
    auto owned = std::make_unique<Dialog>();
    // Taken before the move, as "owned" is null afterwards. The pointer stays good because the
    // manager now owns the dialog.
    Dialog *handed = owned.get();
    kit.windows.Add(std::move(owned));
    EXPECT_EQ(handed->Exec(), EXEC_CLOSED) << "the window manager's own window";
    EXPECT_TRUE(kit.windows.Holds(handed));
}

TEST(ModalRun, TheExitEventEndsEveryNestedRunAndReachesTheLoopOutside) {
    KitRig kit;
    Dialog outer;
    int inner = 0;
    outer.onEvent = [&](Event &) {
        // 10200 starts this second dialog inside the handler of the first. KIT_EXIT ends the inner
        // run, is put back, and then ends the outer one the same way. Enter is never used.
        Dialog d;
        inner = d.Exec();
    };
    kit.display.Post(Event(10200));
    kit.display.Post(Event(KIT_EXIT));
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(outer.Exec(), EXEC_EXIT);
    EXPECT_EQ(inner, EXEC_EXIT);
    ASSERT_EQ(kit.events.Pending(), 1u) << "put back once, for the top loop";
    Event e;
    kit.events.Get(e);
    EXPECT_EQ(e.code, KIT_EXIT);
    EXPECT_EQ(kit.windows.Count(), 0u);
}

TEST(ModalRun, RunsAgainAfterItEnded) {
    KitRig kit;
    Dialog d;
    kit.display.Key(KEY_ESC);
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(d.Exec(), EXEC_CLOSED);
    // The Esc that closed the first run leaves no trace in the dialog: the second run reads the
    // Enter still queued and ends normally.
    EXPECT_EQ(d.Exec(), kDone);
}

namespace {

// A window whose handler runs a modal run of its own on 10200, until 10201 arrives.
struct Looping : Window {
    // One log for all levels, passed down by reference, so the entries show the order across the
    // nested runs.
    std::vector<int> &log;
    int depth;
    Looping(std::vector<int> &l, int d) : log(l), depth(d) { place = {depth * 2, depth, 20, 5}; }
    int HandleEvent(Event &e) override {
        // Each depth has its own pair of codes: 10200 and 10201 at depth 0, 10210 and 10211 at
        // depth 1, 10220 and 10221 at depth 2. A code therefore acts at one level only.
        if (e.code == 10201 + depth * 10) {
            EndModal(e.code);
            return e.code;
        }
        if (e.code == 10200 + depth * 10) {
            // The inner window lives in this handler's frame, and the handler stands still until
            // Exec returns. 100 + depth is logged on the way in, 200 + depth on the way out.
            Looping inner(log, depth + 1);
            log.push_back(100 + depth + 1);
            EXPECT_EQ(inner.Exec(), 10201 + (depth + 1) * 10);
            log.push_back(200 + depth + 1);
            return e.code;
        }
        // Logs the depth of whichever window receives 10300, which shows who is on top at that
        // moment.
        if (e.code == 10300)
            log.push_back(depth);
        return Window::HandleEvent(e);
    }
};

} // namespace

TEST(ModalRun, ModalRunsNestTwoDeepAndReturnInOrder) {
    KitRig kit;
    std::vector<int> log;
    Looping outer(log, 0);
    outer.windowFlags = WF_MODAL;
    kit.windows.Add(&outer);
    // 10200 opens level 1; inside it 10210 opens level 2; 10300 reaches the top window.
    for (int code : {10200, 10300, 10210, 10300, 10221, 10300, 10211, 10300})
        kit.display.Post(Event(code));
    Event e;
    kit.events.Get(e);
    // Only 10200 is handed over here, but the nested loops read on themselves: 101, then 1, 102,
    // 2, 202 after 10221, 1 again, and 201 after 10211. The last 10300 is left for the next Get
    // and logs 0.
    kit.windows.Event(e); // runs both nested loops
    kit.events.Get(e);
    kit.windows.Event(e);
    EXPECT_EQ(log, (std::vector<int>{101, 1, 102, 2, 202, 1, 201, 0}));
    EXPECT_EQ(kit.windows.Current(), &outer);
    EXPECT_EQ(kit.windows.Count(), 1u);
}
