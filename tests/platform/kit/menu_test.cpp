/*
 * Drives a pull-down menu bar on a headless display and checks what it paints, which item
 * callbacks it makes and which event it leaves behind. Keys and check steps go into one input
 * queue in the order written, and Drain then plays them, so a step sees the screen as the keys
 * queued before it left it. Each test builds its own KitRig and window. The rig is declared first,
 * so it outlives the window that is added to it by plain pointer.
 */
#include "platform/kit/controls.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/user_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

TEST(Menu, HighlightCallsCurrentAndNotCurrentAndEnterSelects) {
    // The call log is shared with other code, so entries from an earlier test would break the
    // exact comparison below.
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
    help->Add(std::make_unique<PopUpItem>("~Drei"))->value = 10041;
    kit.windows.Add(&w);
    kit.display.Key(KeyF(10));
    kit.display.Step([&] {
        EXPECT_EQ(
            kit.display.Row(1),
            "║ Datei  Hilfe                                                                 ║");
        EXPECT_EQ(
            kit.display.Row(2),
            "║┌──────┐                                                                      ║");
        EXPECT_EQ(
            kit.display.Row(3),
            "║│ Eins │                                                                      ║");
        // Column 0 is the window border and column 1 the menu frame, so column 2 is the blank
        // before "Eins": the highlight covers the padding too.
        EXPECT_EQ(kit.display.At(2, 3).paint, Paint::MenuCurrent);
    });
    kit.display.Key(KEY_DOWN);
    kit.display.Key(KEY_ENTER);
    // Enter has closed the menu by now. Alt+H opens Hilfe directly, and the next Enter takes its
    // first item, "~Drei".
    kit.display.Key(U'h', MOD_ALT);
    kit.display.Key(KEY_ENTER);
    Drain(kit);
    // F10 lights Eins (-204). Down tells Eins it is left (-13) before Zwei is lit (-204). Enter
    // first ends Zwei's highlight, then reports 1002. "~Drei" has no user function and so adds
    // nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"~Eins:-204", "~Eins:-13", "~Zwei:-204", "~Zwei:-13",
                                               "~Zwei:1002"}));
    EXPECT_FALSE(static_cast<PullDownMenu *>(bar)->IsOpen());
    Event e;
    kit.events.Get(e);
    EXPECT_EQ(e.code, 10041) << "an item without user function puts its value";
}

// vt100 has no F10: F9 and Alt alone open the bar as well, and each closes it again.
TEST(Menu, FTenFNineAndAltAloneOpenAndCloseTheBar) {
    const struct {
        const char *name;
        Event key;
    } keys[] = {
        {"F10", Event::Key(KeyF(10))},
        {"F9", Event::Key(KeyF(9))},
        {"Alt", Event::Key(KEY_ALT, MOD_ALT)},
    };
    // A new rig for each key starts with a closed bar and a beep count of 0.
    for (const auto &k : keys) {
        KitRig kit;
        Window w;
        w.windowFlags = WF_FULL_SCREEN;
        auto *bar = w.Add(std::make_unique<PullDownMenu>());
        bar->Add(std::make_unique<PullDownItem>("~Datei"))
            ->Add(std::make_unique<PopUpItem>("~Eins"));
        kit.windows.Add(&w);
        kit.display.Post(k.key);
        kit.display.Step([&] { EXPECT_TRUE(bar->IsOpen()) << k.name << " opens"; });
        kit.display.Post(k.key);
        kit.display.Step([&] { EXPECT_FALSE(bar->IsOpen()) << k.name << " closes"; });
        Drain(kit);
        EXPECT_EQ(kit.display.Beeps(), 0) << k.name;
    }
}

// The open entry of the bar and the highlighted item keep their hot letters visible.
TEST(Menu, TheHighlightedItemShowsItsHotLetter) {
    KitRig kit;
    Window w;
    w.windowFlags = WF_FULL_SCREEN;
    w.Add(std::make_unique<Border>());
    auto *bar = w.Add(std::make_unique<PullDownMenu>());
    auto *file = bar->Add(std::make_unique<PullDownItem>("~Datei"));
    file->Add(std::make_unique<PopUpItem>("~Eins"));
    file->Add(std::make_unique<PopUpItem>("~Zwei"));
    bar->Add(std::make_unique<PullDownItem>("~Hilfe"));
    kit.windows.Add(&w);
    kit.display.Key(KeyF(10));
    kit.display.Step([&] {
        // In row 1 the border and a blank take columns 0 and 1, so D is at 2 and, after "Datei"
        // and two blanks, H at 9. In the open menu the frame moves the letters to column 3.
        EXPECT_EQ(kit.display.At(2, 1).paint, Paint::MenuHotCurrent) << "D of the open Datei";
        EXPECT_EQ(kit.display.At(3, 1).paint, Paint::MenuCurrent);
        EXPECT_EQ(kit.display.At(9, 1).paint, Paint::MenuHot) << "H of Hilfe";
        EXPECT_EQ(kit.display.At(3, 3).paint, Paint::MenuHotCurrent) << "E of the lit Eins";
        EXPECT_EQ(kit.display.At(4, 3).paint, Paint::MenuCurrent);
        EXPECT_EQ(kit.display.At(3, 4).paint, Paint::MenuHot) << "Z of Zwei";
    });
    Drain(kit);
}
