/*
 * Checks the order in which EventManager::Get hands out events: those queued with Put first, then
 * input from the display, then a hang-up once a waiting read finds the input ended. Where a
 * display script is used, it is filled before the reads, so the next item is known. A poll, Get
 * with false, answers -1 when nothing is there instead of waiting or hanging up. MapKeystroke is
 * tested apart from the queue, on bare events.
 */
#include "platform/kit/event_manager.h"
#include "platform/kit/headless_display.h"

#include <gtest/gtest.h>

using namespace kit;

TEST(EventManager, QueueHoldsOneHundredEventsInOrderAheadOfInput) {
    HeadlessDisplay display;
    EventManager events(display);
    display.Type("x");
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(events.Put(Event(10000 + i))) << i;
    // Put refuses by returning false and the event is dropped: the 101st Get below reads the typed
    // x, not 20000.
    EXPECT_FALSE(events.Put(Event(20000))) << "the 101st event must be refused";
    Event e;
    for (int i = 0; i < 100; ++i) {
        events.Get(e);
        ASSERT_EQ(e.code, 10000 + i);
    }
    events.Get(e);
    EXPECT_TRUE(e.IsKey(U'x')) << "input comes after the queue";
}

TEST(EventManager, EventsPutByTheLastScriptStepComeBeforeTheHangUp) {
    HeadlessDisplay display;
    EventManager events(display);
    display.Type("a");
    // This step is the last item of the script and fills the queue while the script is being read,
    // so the queue has to be looked at again before the used-up script counts as a hang-up.
    display.Step([&] { events.Put(Event(10001, "data")); });
    Event e;
    events.Get(e);
    EXPECT_TRUE(e.IsKey(U'a'));
    events.Get(e);
    EXPECT_EQ(e.code, 10001);
    EXPECT_EQ(e.text, "data");
    events.Get(e);
    EXPECT_EQ(e.rawCode, RAW_HANGUP);
}

TEST(EventManager, EndedInputGivesHangUpForEver) {
    HeadlessDisplay display;
    EventManager events(display);
    Event e;
    for (int i = 0; i < 3; ++i) {
        events.Get(e);
        EXPECT_EQ(e.code, KIT_EXIT);
        EXPECT_EQ(e.rawCode, RAW_HANGUP);
    }
}

TEST(EventManager, NotWaitingReturnsMinusOneOnlyWhenNothingIsThere) {
    struct Silent : Display {
        Silent() : Display(10, 5) {}
        void Flush() override {}
        void Beep() override {}
        Input ReadInput(Event &, bool) override { return Input::None; }
    } display;
    EventManager events(display);
    Event e;
    EXPECT_EQ(events.Get(e, false), -1);
    EXPECT_EQ(e.code, KIT_NONE);
    events.Put(Event(10002));
    EXPECT_EQ(events.Get(e, false), 0);
    EXPECT_EQ(e.code, 10002);
}

// A long run looks for keys without waiting: it sees only what the headless script typed
// while the program was busy, and an empty script is not yet the end of the input.
TEST(EventManager, NotWaitingSeesOnlyInputTypedWhileBusy) {
    HeadlessDisplay display;
    EventManager events(display);
    int steps = 0;
    // Polls see just this block: the first takes ESC, the second runs the step and returns -1,
    // leaving Enter for the Get that waits.
    display.WhileBusy([&] {
        display.Key(KEY_ESC);
        display.Step([&] { ++steps; });
    });
    display.Key(KEY_ENTER);
    Event e;
    ASSERT_EQ(events.Get(e, false), 0);
    EXPECT_EQ(e.key, KEY_ESC);
    EXPECT_EQ(events.Get(e, false), -1) << "Enter waits for a read that waits";
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(events.Get(e), 0);
    EXPECT_EQ(e.key, KEY_ENTER);
    EXPECT_EQ(events.Get(e, false), -1) << "a used-up script is no hang-up for a poll";
    events.Get(e);
    EXPECT_EQ(e.code, KIT_EXIT);
    EXPECT_EQ(e.rawCode, RAW_HANGUP);
}

TEST(EventManager, KeystrokesMappedToProgramWideCodes) {
    struct Case {
        Event in;
        int code;
        int raw;
    } cases[] = {
        {Event::Key(KeyF(1)), KIT_HELP, E_KEY},
        {Event::Key(KEY_CTRL_C, MOD_CTRL), KIT_EXIT, RAW_EXIT_KEY},
        {Event::Key(KEY_CTRL_C), KIT_EXIT, RAW_EXIT_KEY},
        {Event::Key(KeyF(4), MOD_ALT), E_KEY, 0},
        {Event::Key(KEY_ENTER), E_KEY, 0},
        {Event::Key(KeyF(1), MOD_SHIFT), E_KEY, 0},
    };
    for (const Case &c : cases) {
        // MapKeystroke rewrites the event in place, so it works on a copy; c.in is still needed
        // for the messages.
        Event e = c.in;
        MapKeystroke(e);
        EXPECT_EQ(e.code, c.code) << "key " << static_cast<unsigned>(c.in.key);
        EXPECT_EQ(e.rawCode, c.raw) << "key " << static_cast<unsigned>(c.in.key);
    }
}
