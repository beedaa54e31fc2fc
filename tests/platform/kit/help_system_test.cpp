/*
 * Runs help and error windows, which are modal: the call that opens one returns only after it has
 * been closed. The keys that close it, and the steps that look at the screen meanwhile, therefore
 * have to be in the display script before the call. Help topics come from a temporary window file
 * read through Storage, and the steps leave what they saw in local variables for checks after the
 * call.
 */
#include "platform/kit/error_system.h"
#include "platform/kit/help_system.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

const char *kFile = R"({"windows": {}, "help": {
  "13": {"title": "Hilfe", "text": "Allgemeines"},
  "18": {"title": "Allgemeine Hilfe", "text": ["Zeile eins", "Zeile zwei"]}}})";

} // namespace

TEST(HelpSystem, ShowsATopicByNumberModallyUntilClosed) {
    int asked = 0;
    KitRig kit([&] {
        ++asked;
        return KIT_EXIT;
    });
    TempDir dir;
    Storage storage(dir.File("w.dat", kFile));
    HelpSystem help(storage, kit.windows, 13);
    Window main;
    main.place = {0, 0, 80, 25};
    kit.windows.Add(&main);
    std::vector<std::string> seen;
    // Outside a modal window this event would lead to the exit hook; asked staying 0 shows that
    // the hook was not reached.
    kit.display.Post(Event(KIT_EXIT_ASK)); // refused: the help window is modal
    kit.display.Step(
        [&] { seen.push_back(kit.windows.Current()->Title() + "|" + kit.display.Text()); });
    kit.display.Key(KEY_ENTER);
    help.DisplayHelp(18);
    ASSERT_EQ(seen.size(), 1u);
    // The step stored title and screen joined by a bar, so the part before the first bar is the
    // title.
    EXPECT_EQ(seen[0].substr(0, seen[0].find('|')), "Allgemeine Hilfe");
    EXPECT_NE(seen[0].find("║ Zeile zwei"), std::string::npos);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(kit.windows.Current(), &main);

    kit.display.Step([&] { seen.push_back(kit.windows.Current()->Title()); });
    kit.display.Key(KEY_ESC);
    // 99 is not in the file, so the topic falls back to 13, the number given to the HelpSystem
    // constructor.
    help.DisplayHelp(99);
    EXPECT_EQ(seen.back(), "Hilfe") << "an unknown topic shows the default one";
}

TEST(HelpSystem, HelpKeyShowsTheWindowsHelpContext) {
    KitRig kit;
    TempDir dir;
    Storage storage(dir.File("w.dat", kFile));
    HelpSystem help(storage, kit.windows, 13);
    Window w;
    w.place = {0, 0, 40, 6};
    w.helpContext = 18;
    kit.windows.Add(&w);
    std::string title;
    kit.display.Key(KeyF(1));
    kit.display.Step([&] { title = kit.windows.Current()->Title(); });
    kit.display.Key(KEY_ENTER);
    Event e;
    kit.events.Get(e);
    EXPECT_EQ(e.code, KIT_HELP);
    // The step and Enter are used up inside this call, since handling KIT_HELP opens the help
    // window and waits there.
    kit.windows.Event(e);
    EXPECT_EQ(title, "Allgemeine Hilfe");
}

TEST(HelpSystem, HelpKeyInAHelpWindowOpensNothingMore) {
    KitRig kit;
    TempDir dir;
    Storage storage(dir.File("w.dat", kFile));
    HelpSystem help(storage, kit.windows, 13);
    Window w;
    w.place = {0, 0, 40, 6};
    w.helpContext = 18;
    kit.windows.Add(&w);
    std::string before;
    kit.display.Step([&] { before = kit.display.Text(); });
    // The first F1 opens the help; the second is read by the open help window and must not stack
    // another one on it.
    kit.display.Key(KeyF(1));
    kit.display.Key(KeyF(1));
    kit.display.Step([&] {
        EXPECT_EQ(kit.windows.Count(), 2u) << "one help window over the window";
        EXPECT_EQ(kit.windows.Current()->Title(), "Allgemeine Hilfe");
    });
    kit.display.Key(KEY_ESC);
    kit.display.Step([&] {
        EXPECT_EQ(kit.windows.Current(), &w) << "one Esc closes the help";
        EXPECT_EQ(kit.display.Text(), before);
    });
    kit.display.Key(KeyF(1));
    kit.display.Step([&] { EXPECT_EQ(kit.windows.Count(), 2u) << "help opens again afterwards"; });
    kit.display.Key(KEY_ESC);
    Event e;
    // One pass can use up several script items, as an open help window reads its own keys.
    // Stopping at an empty script avoids a further Get, which would give a hang-up.
    while (kit.display.Remaining() > 0) {
        kit.events.Get(e);
        kit.windows.Event(e);
    }
    EXPECT_EQ(kit.windows.Current(), &w);
}

TEST(ErrorSystem, BeepsAndReportsInAModalWindow) {
    KitRig kit;
    ErrorSystem errors(kit.windows);
    std::string screen;
    kit.display.Step([&] { screen = kit.display.Text(); });
    kit.display.Key(KEY_ENTER);
    errors.ReportError("Eingabe ungültig");
    EXPECT_NE(screen.find("Fehler"), std::string::npos);
    EXPECT_NE(screen.find("Eingabe ungültig"), std::string::npos);
    EXPECT_EQ(kit.display.Beeps(), 1);
    // No window was open before the report, so a count of 0 shows that the error window was taken
    // down again.
    EXPECT_EQ(kit.windows.Count(), 0u);
}
