/*
 * Exercises VerticalList both as a model, through calls by index, and as a control, through
 * scripted keys, clicks and wheel turns. Entries are either plain data or child objects such as
 * Button, and both kinds share one index range. Most tests use ListRig: fill the list, Show the
 * window, script the input, then Run it, and compare the current entry, the chosen entries, the
 * top row and the notices. Current, chosen and scrolled into view are three separate states, and
 * many checks are there to show that changing one leaves the others alone.
 */
#include "platform/kit/list.h"

#include "platform/kit/controls.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"
#include "tests/platform/kit/user_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

namespace {

// A window with one list (and, optionally, a text field beside it) on the headless display.
// Notices read "C3" (current), "S3" (chosen), "D3" (given up), "A3" (activated).
struct ListRig {
    // The window owns the controls and the rig keeps plain pointers to them. The notice handler
    // captures this, so a rig has to stay where it was built. The given flags are added to those
    // the list already has. The scroll bar is a child of the list but does not count as an entry.
    explicit ListRig(Rect place, unsigned flags = 0, bool scrollBar = false, bool field = false) {
        window.place = {0, 0, 40, 12};
        auto *l = window.Add(std::make_unique<VerticalList>());
        l->place = place;
        l->flags |= flags;
        if (scrollBar)
            l->Add(std::make_unique<ScrollBar>());
        list = static_cast<VerticalList *>(l);
        if (field) {
            other = window.Add(std::make_unique<TextField>(8));
            other->place = {1, 10, 8, 1};
        }
        list->onNotice = [this](VerticalList &, ListNotice n, int i) {
            const char *tag = n == ListNotice::Current      ? "C"
                              : n == ListNotice::Selected   ? "S"
                              : n == ListNotice::Deselected ? "D"
                                                            : "A";
            notices.push_back(std::string(tag).append(std::to_string(i)));
        };
    }
    void Show() { kit.windows.Add(&window); }
    void Run() { Drain(kit); }

    // Declared before window, so it is destroyed after it: the window goes while the display and
    // the window manager still exist.
    KitRig kit;
    Window window;
    VerticalList *list = nullptr;
    Object *other = nullptr;
    std::vector<std::string> notices;
};

// Pads to two digits so that the texts up to 99 have equal width: 7 gives "e07", 12 gives "e12".
std::vector<std::string> Numbered(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::string(i < 10 ? "e0" : "e").append(std::to_string(i)));
    return out;
}

using Indexes = std::vector<int>;
using Notices = std::vector<std::string>;

} // namespace

TEST(VerticalList, SortedInsertionAndChoosingEntries) {
    // calls is shared and not local to this test, so entries left from earlier would spoil the
    // comparison below.
    calls.clear();
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 8};
    auto list = std::make_unique<VerticalList>();
    list->place = {1, 1, 20, 5};
    // Entries with user flags keep their order at the top, the rest sort by text.
    list->compareFunction = [](Object *existing, Object *added) {
        if (existing->userFlags)
            return -1;
        if (added->userFlags)
            return 1;
        return existing->Text().compare(added->Text());
    };
    auto *l = static_cast<VerticalList *>(w.Add(std::move(list)));
    for (auto [text, flag] : std::vector<std::pair<const char *, unsigned>>{
             {"root", 0x2000}, {"zeta", 0}, {"home", 0x2000}, {"alpha", 0}, {"mid", 0}}) {
        auto e = std::make_unique<Button>(text);
        e->userFlags = flag;
        e->userFunction = Record;
        l->Add(std::move(e));
    }
    std::vector<std::string> order;
    for (Object *e : l->Entries())
        order.push_back(e->Text());
    EXPECT_EQ(order, (std::vector<std::string>{"root", "home", "alpha", "mid", "zeta"}));
    kit.windows.Add(&w);
    kit.display.Key(KEY_DOWN);
    kit.display.Key(U' ');
    kit.display.Key(KEY_END);
    kit.display.Key(KEY_ENTER);
    Drain(kit);
    EXPECT_EQ(calls, (std::vector<std::string>{"root:-13", "home:-204", "home:1002", "home:-13",
                                               "zeta:-204", "zeta:1012"}));
    // "zeta" was reached with End and never got a Space: Enter alone chose it, and "home" lost its
    // choice to it.
    EXPECT_TRUE(l->Entries()[4]->IsSelected());
    EXPECT_FALSE(l->Entries()[1]->IsSelected()) << "a single-choice list keeps one entry chosen";
}

TEST(VerticalList, RemovingEntriesKeepsTheListDrawable) {
    KitRig kit;
    Window w;
    w.place = {0, 0, 30, 8};
    auto *l = static_cast<VerticalList *>(w.Add(std::make_unique<VerticalList>()));
    l->place = {1, 1, 12, 3};
    for (const char *t : {"a", "b", "c", "d", "e", "f"})
        l->Add(std::make_unique<Button>(t));
    kit.windows.Add(&w);
    kit.display.Key(KEY_END);
    Drain(kit);
    // The list starts at column 1 and its first cell is the mark column, hence two blanks before
    // the text.
    EXPECT_EQ(kit.display.Row(3), "  f");
    // After End the current entry is index 5 and the top row index 3. Removing entries from the
    // back leaves both beyond the end, so the list has to pull them back to 0 or it would draw and
    // read entries that are gone.
    while (l->Entries().size() > 1)
        l->Subtract(l->Entries().back());
    kit.windows.Refresh();
    EXPECT_EQ(kit.display.Row(1), "  a");
    EXPECT_EQ(l->CurrentEntry()->Text(), "a");
    EXPECT_EQ(kit.display.At(1, 1).paint, Paint::ListCurrent);
}

TEST(VerticalList, ShowsEntryTextAsItStandsTildeIncluded) {
    ListRig rig({1, 1, 20, 4});
    rig.list->SetEntries(std::vector<std::string>{"RODURADA.KE~", "~Datei", "a~b~c"});
    // This list holds a Button object where the other holds data. A tilde in a label can mark a
    // letter, as in "~Bearbeiten" further down, but as a list entry the text is shown unchanged.
    auto *object = rig.window.Add(std::make_unique<VerticalList>());
    object->place = {22, 1, 16, 2};
    object->Add(std::make_unique<Button>("BRIEF.TX~"));
    rig.Show();
    rig.Run();
    EXPECT_EQ(rig.kit.display.Row(1), "  RODURADA.KE~         BRIEF.TX~");
    EXPECT_EQ(rig.kit.display.Row(2), "  ~Datei");
    EXPECT_EQ(rig.kit.display.Row(3), "  a~b~c");
    EXPECT_EQ(rig.list->EntryText(0), "RODURADA.KE~");
}

TEST(VerticalList, ControlCharactersInAnEntryShowAsQuestionMarks) {
    ListRig rig({1, 1, 20, 3});
    // One character gives one question mark, whatever its length in bytes: U+0085 takes two bytes
    // in UTF-8. Without the replacement a terminal would act on the escape sequence and a newline
    // would break the row.
    const std::string newline = "brief\nneu.txt", escape = "\x1b[2Jalt", c1 = "a\u0085b\tc";
    rig.list->SetEntries(std::vector<std::string>{newline, escape, c1});
    rig.Show();
    rig.Run();
    EXPECT_EQ(rig.kit.display.Row(1), "  brief?neu.txt");
    EXPECT_EQ(rig.kit.display.Row(2), "  ?[2Jalt");
    EXPECT_EQ(rig.kit.display.Row(3), "  a?b?c");
    EXPECT_EQ(rig.list->EntryText(0), newline) << "the name itself is kept";
}

TEST(VerticalList, ShortensAWideTextAtItsStartAndKeepsItWhole) {
    ListRig rig({1, 1, 20, 3}, 0, true);
    const std::string path = "/home/anna/briefe/anna.txt"; // 26 characters
    rig.list->SetEntries(std::vector<ListEntry>{{path, 0, 0, false},
                                                {"/mnt/ü/Größenangaben.txt", 3, 0, false},
                                                {"/media/stick", 0, 0, false}});
    rig.Show();
    rig.Run();
    // 19 cells beside the scroll bar, less the mark column: 18 (15 with the indent of 3).
    EXPECT_EQ(rig.kit.display.Row(1), "  …a/briefe/anna.txt▲");
    // Widths count characters, not bytes, or the ß would shift the cut. The ellipsis takes one
    // cell of its own: 17 characters of the path remain in 18 cells, and 14 of this text in 15.
    // With three entries in three rows there is nothing to scroll, so the bar shows no thumb.
    EXPECT_EQ(rig.kit.display.Row(2), "     …ßenangaben.txt▒");
    EXPECT_EQ(rig.kit.display.Row(3), "  /media/stick      ▼");
    EXPECT_EQ(rig.list->EntryText(0), path);
}

TEST(VerticalList, ModelSetsReadsAndChoosesEntriesByIndex) {
    ListRig rig({1, 1, 20, 3}, OF_MULTI_SELECT);
    EXPECT_EQ(rig.list->CurrentIndex(), -1) << "an empty list has no current entry";
    EXPECT_TRUE(rig.list->SelectedIndexes().empty());
    // The fields are text, indent, user flags and whether the entry starts out chosen.
    rig.list->SetEntries(std::vector<ListEntry>{{"a", 0, 0, false},
                                                {"b", 0, 0x2000, true},
                                                {"c", 0, 0, false},
                                                {"d", 0, 0, false},
                                                {"e", 0, 0, false}});
    EXPECT_EQ(rig.list->EntryCount(), 5);
    EXPECT_EQ(rig.list->EntryText(3), "d");
    EXPECT_EQ(rig.list->EntryUserFlags(1), 0x2000u);
    EXPECT_EQ(rig.list->CurrentIndex(), 0);
    EXPECT_EQ(rig.list->SelectedIndexes(), (Indexes{1}));
    rig.list->SelectEntry(3, true);
    rig.list->SelectEntry(1, true); // already chosen: no notice
    EXPECT_EQ(rig.list->SelectedIndexes(), (Indexes{1, 3}));
    rig.list->SelectAll();
    EXPECT_EQ(rig.list->SelectedIndexes(), (Indexes{0, 1, 2, 3, 4}));
    rig.list->ClearSelection();
    EXPECT_TRUE(rig.list->SelectedIndexes().empty());
    // With three visible rows, the least scrolling that shows entry 4 puts entry 2 at the top.
    rig.list->SetCurrentIndex(4);
    EXPECT_EQ(rig.list->CurrentIndex(), 4);
    EXPECT_EQ(rig.list->TopIndex(), 2) << "the current entry is scrolled into view";
    rig.list->SetCurrentIndex(9); // out of range: nothing
    EXPECT_EQ(rig.list->CurrentIndex(), 4);
    // Only real changes are reported. The choice of b made by SetEntries gives no notice,
    // SelectAll reports just 0, 2 and 4 because 1 and 3 were chosen already, and the index 9 adds
    // nothing.
    EXPECT_EQ(rig.notices, (Notices{"S3", "S0", "S2", "S4", "D0", "D1", "D2", "D3", "D4", "C4"}));

    // Removal shifts the later entries down, so the current index has to go from 4 to 3 to stay on
    // "e". Removing index 3 then takes the current entry itself, which was the last, and the
    // current index falls back to 2, "d".
    rig.list->RemoveEntry(1);
    EXPECT_EQ(rig.list->EntryCount(), 4);
    EXPECT_EQ(rig.list->EntryText(rig.list->CurrentIndex()), "e") << "the current entry stays";
    rig.list->RemoveEntry(3);
    EXPECT_EQ(rig.list->EntryText(rig.list->CurrentIndex()), "d") << "the last one took its place";
    EXPECT_EQ(rig.list->AddEntry({"f", 0, 0, false}), 3);
    rig.list->ClearEntries();
    EXPECT_EQ(rig.list->EntryCount(), 0);
    EXPECT_EQ(rig.list->CurrentIndex(), -1);
}

// Blanking overwrites each text where it is stored: no byte of the old text stays in
// the buffer, neither in a short text kept inside the string nor in a long one.
TEST(VerticalList, BlankingOverwritesEveryEntrysTextWhereItIsStored) {
    ListRig rig({1, 1, 20, 3});
    // The short name has 15 characters, the most that libstdc++ keeps inside the string object;
    // the long one needs a buffer of its own. 16 blanks no longer fit inside, so the short string
    // moves to a new buffer, and its old place must be wiped as well.
    const std::string shortName = "Kurzname1234567", longName = "Ein sehr langer Schlüsselname";
    rig.list->SetEntries(std::vector<std::string>{shortName, longName});
    auto *child = rig.list->Add(std::make_unique<Button>("Kind"));
    // Taken after the last Add, because a growing list could move its strings and leave these
    // references dangling.
    const std::string &shortText = rig.list->EntryText(0), &longText = rig.list->EntryText(1);
    const char *longBuffer = longText.data();
    const std::size_t longRoom = longText.capacity();
    rig.list->BlankEntries(16);
    ASSERT_EQ(rig.list->EntryCount(), 3);
    EXPECT_EQ(shortText, std::string(16, ' '));
    EXPECT_EQ(longText, std::string(16, ' '));
    // Reads the raw bytes of the string object. Once a libstdc++ string on a 64-bit platform has
    // moved out, its capacity covers the first 8 bytes of the inner buffer, "Kurzname"; the digits
    // behind them are what would survive, so the search is for them.
    const std::string inside(reinterpret_cast<const char *>(&shortText), sizeof shortText);
    EXPECT_EQ(inside.find("1234567"), std::string::npos) << "the short text kept in the string";
    // Has to stop the test on failure: if the text had moved, the next check would read a buffer
    // that was freed.
    ASSERT_EQ(longText.data(), longBuffer) << "16 blanks fit the room the long name had";
    // From the end of the blanks to the old capacity there must be zeros; merely shortening the
    // string would leave the tail of the long name there.
    EXPECT_EQ(std::string(longBuffer + 16, longRoom - 16), std::string(longRoom - 16, '\0'));
    EXPECT_EQ(child->Text(), std::string(16, ' '));
}

TEST(VerticalList, SortedListSortsSetAndAddedEntriesByText) {
    ListRig rig({1, 1, 20, 3}, OF_SORTED);
    rig.list->SetEntries(std::vector<std::string>{"mitte", "zeta", "alpha"});
    rig.list->SetCurrentIndex(1); // mitte
    // SetEntries has sorted the list to alpha, mitte, zeta. "beta" goes in at 1 and pushes "mitte"
    // to 2, and the current index has to move along with it.
    EXPECT_EQ(rig.list->AddEntry({"beta", 0, 0, false}), 1);
    EXPECT_EQ(rig.list->AddEntry({"zz", 0, 0, false}), 4);
    std::vector<std::string> order;
    for (int i = 0; i < rig.list->EntryCount(); ++i)
        order.push_back(rig.list->EntryText(i));
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "beta", "mitte", "zeta", "zz"}));
    EXPECT_EQ(rig.list->EntryText(rig.list->CurrentIndex()), "mitte");
}

TEST(VerticalList, KeysMoveTheCurrentEntryAndScroll) {
    ListRig rig({1, 1, 20, 5});
    rig.list->SetEntries(Numbered(30));
    rig.Show();
    struct Case {
        char32_t key;
        int current;
        int top;
    };
    // Each key starts from the state the one before left. A page is the list's height of 5: from
    // 1, PgDn goes to 6, and the top becomes 6 - 5 + 1 = 2 to keep it in the last row. PgUp from
    // 28 goes to 23, above the top 25, so 23 becomes the new top.
    const Case cases[] = {
        {KEY_DOWN, 1, 0},   {KEY_PGDN, 6, 2}, {KEY_PGDN, 11, 7},  {KEY_END, 29, 25},
        {KEY_DOWN, 29, 25}, {KEY_UP, 28, 25}, {KEY_PGUP, 23, 23}, {KEY_HOME, 0, 0},
        {KEY_UP, 0, 0},     {KEY_PGUP, 0, 0},
    };
    for (const Case &c : cases) {
        rig.kit.display.Key(c.key);
        rig.Run();
        EXPECT_EQ(rig.list->CurrentIndex(), c.current) << "key " << static_cast<long>(c.key);
        EXPECT_EQ(rig.list->TopIndex(), c.top) << "key " << static_cast<long>(c.key);
    }
    EXPECT_TRUE(rig.list->SelectedIndexes().empty()) << "moving chooses nothing";
    EXPECT_EQ(rig.kit.display.At(2, 1).paint, Paint::ListCurrent);
    // Ten keys give seven notices: Down on the last entry and Up and PgUp on the first move
    // nothing and report nothing.
    EXPECT_EQ(rig.notices, (Notices{"C1", "C6", "C11", "C29", "C28", "C23", "C0"}));
}

TEST(VerticalList, SpaceAndShiftArrowsChooseInAMultiSelectList) {
    ListRig rig({1, 1, 20, 8}, OF_MULTI_SELECT);
    rig.list->SetEntries(std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"});
    rig.Show();
    struct Step {
        char32_t key;
        int modifiers;
        Indexes chosen;
    };
    // The steps build on each other. The first Shift arrow fixes one end of a range at the current
    // entry: from 2, Shift+Down chooses 2 and 3, then 2 to 4. Going back past 2 turns the range
    // round to 1 to 2. Entries that leave the range get back the state they had before the
    // movement, so that state must be remembered until the movement ends.
    const Step steps[] = {
        {U' ', 0, {0}},
        {KEY_DOWN, 0, {0}},
        {KEY_DOWN, 0, {0}},
        {KEY_DOWN, MOD_SHIFT, {0, 2, 3}},
        {KEY_DOWN, MOD_SHIFT, {0, 2, 3, 4}},
        {KEY_UP, MOD_SHIFT, {0, 2, 3}}, // back over an entry: it gets its old state again
        {KEY_UP, MOD_SHIFT, {0, 2}},
        {KEY_UP, MOD_SHIFT, {0, 1, 2}},
        {U' ', 0, {0, 2}}, // Space toggles and ends the Shift movement
        {KEY_UP, MOD_SHIFT, {0, 1, 2}},
        {KEY_DOWN, MOD_SHIFT, {0, 1, 2}}, // entry 0 was chosen before: it stays
        {KEY_END, MOD_SHIFT, {0, 1, 2, 3, 4, 5, 6, 7}},
        {KEY_HOME, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {U' ', 0, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Step &s : steps) {
        rig.kit.display.Key(s.key, s.modifiers);
        rig.Run();
        EXPECT_EQ(rig.list->SelectedIndexes(), s.chosen)
            << "after key " << static_cast<long>(s.key) << " at " << rig.list->CurrentIndex();
    }
    EXPECT_EQ(rig.kit.display.Row(2), " •b") << "a chosen entry is marked";
}

TEST(VerticalList, ClicksChooseShiftClickChoosesARangeDoubleClickActivates) {
    ListRig rig({1, 1, 20, 8}, OF_MULTI_SELECT);
    rig.list->SetEntries(std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"});
    rig.Show();
    // The list starts at screen row 1, so row 6 is index 5.
    rig.kit.display.Click(3, 6); // f
    rig.kit.display.Click(3, 2); // b
    rig.kit.display.Click(3, 6); // f again: given up
    // The modifiers are set on the finished mouse event, so a small function called on the spot
    // builds it.
    rig.kit.display.Post([] {
        Event e = Event::Mouse(3, 8);
        e.modifiers = MOD_SHIFT;
        return e;
    }());                              // h: f to h
    rig.kit.display.Click(3, 4, true); // d: activated, not toggled
    rig.Run();
    EXPECT_EQ(rig.list->SelectedIndexes(), (Indexes{1, 5, 6, 7}));
    EXPECT_EQ(rig.list->CurrentIndex(), 3);
    // The third click gives up f but leaves it as the start of the range, so the Shift click
    // reports S5 again. The choices in the range are reported before the move to h, while a plain
    // click reports the move first. The double click gives C3 and A3 without S3.
    EXPECT_EQ(rig.notices,
              (Notices{"C5", "S5", "C1", "S1", "C5", "D5", "S5", "S6", "S7", "C7", "C3", "A3"}));
}

TEST(VerticalList, ASingleChoiceListKeepsOneEntryChosenAndEnterActivates) {
    ListRig rig({1, 1, 20, 5});
    rig.list->SetEntries(std::vector<std::string>{"a", "b", "c", "d"});
    rig.Show();
    rig.kit.display.Key(KEY_DOWN);
    rig.kit.display.Key(U' ');
    rig.kit.display.Key(KEY_DOWN, MOD_SHIFT); // moves, chooses nothing
    rig.kit.display.Key(KEY_ENTER);
    rig.Run();
    EXPECT_EQ(rig.list->SelectedIndexes(), (Indexes{2}));
    // Shift+Down gives just C2, since a single-choice list has no ranges. Enter then chooses entry
    // 2 before activating it, and giving up the old choice, D1, is reported ahead of S2.
    EXPECT_EQ(rig.notices, (Notices{"C1", "S1", "C2", "D1", "S2", "A2"}));
}

TEST(VerticalList, ALetterMovesToTheNextEntryStartingWithIt) {
    ListRig rig({1, 1, 20, 5}, OF_MULTI_SELECT);
    rig.list->SetEntries(
        std::vector<std::string>{"anna", "Berta", "bernd", "Carl", "ärger", "Änne", "zeta"});
    auto *button = rig.window.Add(std::make_unique<Button>("~Bearbeiten"));
    button->place = {22, 1, 14, 1};
    // A pressed button would put its value into the event queue, where Pending would find it; its
    // marked letter is the b typed below.
    button->flags |= OF_SEND_MESSAGE;
    button->value = 10601;
    rig.Show();
    struct Case {
        const char *typed;
        int current;
    };
    // The search starts behind the current entry, wraps at the end and ignores case: from "anna",
    // b finds "Berta", then "bernd", and B wraps round to "Berta" again. Without a match, as for
    // x, the current entry stays.
    const Case cases[] = {{"b", 1}, {"b", 2}, {"B", 1}, {"Z", 6}, {"a", 0},
                          {"ä", 4}, {"Ä", 5}, {"x", 5}, {"c", 3}};
    for (const Case &c : cases) {
        rig.kit.display.Type(c.typed);
        rig.Run();
        EXPECT_EQ(rig.list->CurrentIndex(), c.current) << "typed " << c.typed;
    }
    EXPECT_TRUE(rig.list->SelectedIndexes().empty());
    EXPECT_EQ(rig.kit.events.Pending(), 0u) << "a letter in a list presses no button";
}

TEST(VerticalList, WheelScrollsWithoutMovingTheFocusOrTheCurrentEntry) {
    ListRig rig({1, 1, 20, 5}, 0, true, true);
    rig.list->SetEntries(Numbered(30));
    rig.Show();
    // The focus is put on the text field to show that the wheel acts on the list under the
    // pointer, not on the focused control.
    rig.window.SetCurrent(rig.other);
    auto wheel = [&](int raw, int times) {
        for (int i = 0; i < times; ++i)
            rig.kit.display.Post(Event::Mouse(5, 3, raw));
        rig.Run();
    };
    wheel(RAW_WHEEL_DOWN, 1);
    EXPECT_EQ(rig.list->TopIndex(), 3);
    EXPECT_EQ(rig.kit.display.Row(1), "  e03               ▲");
    // One wheel turn scrolls 3 entries. Twenty more would lead far past the end, so the top is
    // held at 30 - 5 = 25.
    wheel(RAW_WHEEL_DOWN, 20);
    EXPECT_EQ(rig.list->TopIndex(), 25) << "the last page is the end";
    wheel(RAW_WHEEL_UP, 1);
    EXPECT_EQ(rig.list->TopIndex(), 22);
    EXPECT_EQ(rig.list->CurrentIndex(), 0);
    EXPECT_EQ(rig.window.Current(), rig.other);
    EXPECT_TRUE(rig.list->SelectedIndexes().empty());
    EXPECT_TRUE(rig.notices.empty());
    rig.window.SetCurrent(rig.list);
    rig.kit.display.Key(KEY_DOWN);
    rig.Run();
    EXPECT_EQ(rig.list->TopIndex(), 1) << "a key brings the current entry back into view";
    EXPECT_EQ(rig.list->CurrentIndex(), 1);
}

TEST(VerticalList, AClickOnTheScrollBarScrollsAndChoosesNothing) {
    ListRig rig({1, 1, 20, 5}, OF_MULTI_SELECT, true);
    rig.list->SetEntries(Numbered(30));
    rig.Show();
    // Column 1 plus the width of 20, less 1.
    const int bar = 20; // the list's last column on the screen
    struct Case {
        int row; // on the screen: 1 is the up arrow, 5 the down arrow
        int top;
    };
    // The thumb moves over rows 2 to 4 as the list scrolls from 0 to 25.
    const Case cases[] = {{1, 0}, {5, 1}, {5, 2}, {4, 7}, {4, 12}, {4, 17}, {2, 12}, {1, 11}};
    // An arrow scrolls by one entry, a click between arrow and thumb by a page of 5. From 2, three
    // clicks below the thumb give 7, 12 and 17; the click above it goes back to 12 and the up
    // arrow to 11.
    for (const Case &c : cases) {
        rig.kit.display.Click(bar, c.row);
        rig.Run();
        EXPECT_EQ(rig.list->TopIndex(), c.top) << "row " << c.row;
    }
    EXPECT_TRUE(rig.list->SelectedIndexes().empty());
    EXPECT_EQ(rig.list->CurrentIndex(), 0);
    rig.kit.display.Click(bar, 2); // the thumb itself: nothing
    rig.Run();
    EXPECT_EQ(rig.list->TopIndex(), 11);
    // The top goes from 11 to 16, 21 and then 25, where it is held. By then the thumb stands in
    // row 4 under the pointer, so the last two clicks do nothing.
    for (int i = 0; i < 5; ++i)
        rig.kit.display.Click(bar, 4);
    rig.Run();
    EXPECT_EQ(rig.list->TopIndex(), 25);
    EXPECT_EQ(rig.kit.display.At(bar, 4).ch, U'█') << "the thumb stands at the end";
    EXPECT_TRUE(rig.notices.empty());
}

TEST(VerticalList, TwentyThousandEntriesAreSetAndWalked) {
    ListRig rig({1, 1, 30, 8}, OF_MULTI_SELECT, true);
    std::vector<std::string> names;
    // Adding 100000 and cutting off the leading 1 pads the number to five digits: 7 becomes
    // "00007". Equal length keeps the expected rows aligned.
    for (int i = 0; i < 20000; ++i)
        names.push_back(
            std::string("datei").append(std::to_string(100000 + i).substr(1)).append(".txt"));
    rig.list->SetEntries(std::move(names));
    rig.Show();
    rig.kit.display.Key(KEY_END);
    rig.kit.display.Key(U' ');
    rig.kit.display.Key(KEY_PGUP, MOD_SHIFT);
    rig.Run();
    EXPECT_EQ(rig.list->CurrentIndex(), 19991);
    EXPECT_EQ(rig.kit.display.Row(1), " •datei19991.txt              ▲");
    EXPECT_EQ(rig.kit.display.Row(8), " •datei19998.txt              ▼");
    // Space chose 19999 and Shift+PgUp went 8 rows up to 19991; both ends count, which makes nine.
    EXPECT_EQ(rig.list->SelectedIndexes().size(), 9u);
    rig.kit.display.Type("d"); // the next entry
    rig.Run();
    EXPECT_EQ(rig.list->CurrentIndex(), 19992);
    rig.kit.display.Key(KEY_END);
    rig.kit.display.Type("d"); // from the last entry round to the first
    rig.Run();
    EXPECT_EQ(rig.list->CurrentIndex(), 0);
    EXPECT_EQ(rig.kit.display.Row(1), "  datei00000.txt              ▲");
    rig.list->SelectAll();
    EXPECT_EQ(rig.list->SelectedIndexes().size(), 20000u);
}

TEST(VerticalList, AChangeByTheProgramEndsAShiftMovement) {
    ListRig rig({1, 1, 20, 8}, OF_MULTI_SELECT);
    rig.list->SetEntries(std::vector<std::string>{"a", "b", "c", "d", "e"});
    rig.Show();
    rig.kit.display.Key(KEY_DOWN, MOD_SHIFT); // a and b
    // Must end the movement that began at a. If it went on, the Shift+Up below would shrink the
    // range back to a alone and give b its old, unchosen state.
    rig.kit.display.Step([&] { rig.list->SelectEntry(3, true); });
    rig.kit.display.Key(KEY_UP, MOD_SHIFT); // a new movement from b: a and b stay chosen
    rig.Run();
    EXPECT_EQ(rig.list->SelectedIndexes(), (Indexes{0, 1, 3}));
}

TEST(VerticalList, EntryObjectsAreRemovedThroughTheModelToo) {
    ListRig rig({1, 1, 20, 4}, 0, true);
    for (const char *t : {"a", "b", "c"})
        rig.list->Add(std::make_unique<Button>(t));
    rig.list->SetCurrentIndex(2);
    // The index counts entry objects just like data entries. "c" moves from 2 to 1 and stays
    // current.
    rig.list->RemoveEntry(0);
    ASSERT_EQ(rig.list->Entries().size(), 2u);
    EXPECT_EQ(rig.list->CurrentEntry()->Text(), "c");
    rig.list->SetEntries(std::vector<std::string>{"x"});
    // Entries lists objects only, so it is empty although the list now has one data entry; code
    // that walks a list of data entries has to go by EntryCount and EntryText.
    EXPECT_TRUE(rig.list->Entries().empty()) << "setting the entries replaces the objects";
    EXPECT_EQ(rig.list->CurrentEntry(), nullptr) << "a data entry has no object";
    EXPECT_EQ(rig.list->EntryText(0), "x");
    rig.Show();
    rig.Run();
    EXPECT_EQ(rig.kit.display.Row(1), "  x                 ▲") << "the scroll bar stays";
}
