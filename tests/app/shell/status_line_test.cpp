/*
 * Checks that the status line explains the highlighted menu item and falls back to a default text
 * otherwise. A help context selects the text, StatusLineFunction reacts to an item gaining or
 * losing the highlight, and the text field named STATUS_BAR_TEXT_NAME receives the result. Some
 * tests call these functions directly; others play keys on a headless display, with the main
 * window from the window file or a small one built here. A window on the display is added before
 * the script runs and subtracted before it is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/shell/action_function.h"
#include "app/shell/main_window.h"
#include "app/shell/status_line.h"
#include "platform/kit/controls.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

using kit::Event;
using kit::KIT_CURRENT;
using kit::KIT_NOT_CURRENT;

TEST(StatusLineFor, GivesEachMenuCommandItsLineAndAnyOtherContextTheDefault) {
    // The last four rows are contexts without a line of their own: zero, a gap between used
    // numbers, one just past 12 and a negative one. They must give the default text and not a null
    // pointer.
    const std::pair<int, const char *> lines[] = {
        {1, "Dateien verschlüsseln"},
        {2, "Dateien entschlüsseln"},
        {3, "Programm verlassen"},
        {4, "Schlüssel erstellen, anzeigen oder löschen"},
        {5, "Chipkarte initialisieren"},
        {6, "Chipkarte kopieren"},
        {7, "Chipkarte löschen"},
        {8, "Schlüssel in Chipkarte laden"},
        {10, "Einstellungen für die Verschlüsselungshardware"},
        {11, "Allgemeine Hilfestellung"},
        {12, "Über VELM-Crypt"},
        {21, "Logon-Passwort wechseln"},
        {0, DEFAULT_STATUS_LINE},
        {9, DEFAULT_STATUS_LINE},
        {13, DEFAULT_STATUS_LINE},
        {-1, DEFAULT_STATUS_LINE},
    };
    for (const auto &[context, text] : lines)
        EXPECT_STREQ(StatusLineFor(context), text) << context;
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // default line starts with this prefix.
    EXPECT_EQ(std::string(DEFAULT_STATUS_LINE).rfind("VELM-Crypt  ", 0), 0u);
}

// A window with a menu of three items (help contexts 1, 13 and 0) and, if asked, a status bar.
std::unique_ptr<kit::Window> MenuWindow(bool withStatusBar) {
    auto w = std::make_unique<kit::Window>();
    w->place = {0, 0, 80, 25};
    w->Add(std::make_unique<kit::Border>());
    auto *menu = w->Add(std::make_unique<kit::PullDownMenu>());
    auto *file = menu->Add(std::make_unique<kit::PullDownItem>("~Datei"));
    // Only context 1 has a status text; 13 and 0 lead to the default line. Moving down the menu
    // thus covers a known, an unknown and an unset context.
    int context[] = {1, 13, 0};
    const char *label[] = {"~Eins", "~Zwei", "~Drei"};
    for (int i = 0; i < 3; ++i) {
        auto *item = file->Add(std::make_unique<kit::PopUpItem>(label[i]));
        item->helpContext = context[i];
        item->value = 10100 + i;
        // The items are given no other function, so changes of the highlight reach the status line
        // through ActionFunction.
        item->userFunction = ActionFunction;
    }
    if (withStatusBar) {
        auto *bar = w->Add(std::make_unique<kit::Bar>(kit::ObjectClass::StatusBar));
        auto *text = bar->Add(std::make_unique<kit::TextField>(200));
        text->name = STATUS_BAR_TEXT_NAME;
        text->flags |= kit::OF_VIEW_ONLY | kit::OF_NON_SELECTABLE;
        text->SetText(DEFAULT_STATUS_LINE);
    }
    // Positions are computed once the tree is complete; a status bar added afterwards would not be
    // part of this layout.
    w->Layout();
    return w;
}

bool ScreenShows(const kit::HeadlessDisplay &display, const std::string &text) {
    return display.Text().find(text) != std::string::npos;
}

TEST(StatusLine, FollowsTheHighlightedMenuItemOfTheMainWindow) {
    RegisterMainWindowFunctions();
    KitRig rig;
    kit::Storage storage(BuiltWindowFile());
    ASSERT_EQ(storage.Error(), 0) << storage.ErrorText();
    kit::Window main(MAIN_WINDOW_NAME);
    ASSERT_EQ(main.LoadError(), 0);
    kit::Object *status = main.Find(STATUS_BAR_TEXT_NAME);
    ASSERT_NE(status, nullptr);
    status->SetText(DEFAULT_STATUS_LINE);
    rig.windows.Add(&main);

    std::string seen[3];
    // F10 opens the first menu with its first item already highlighted, so a text is expected
    // before any arrow key. Each step reads the field after the preceding key has been handled.
    rig.display.Key(kit::KeyF(10));
    rig.display.Step([&] { seen[0] = status->Text(); });
    rig.display.Key(kit::KEY_DOWN);
    rig.display.Step([&] { seen[1] = status->Text(); });
    rig.display.Key(kit::KEY_ESC);
    rig.display.Step([&] { seen[2] = status->Text(); });
    // The field's text could change without being redrawn, so this also looks for the default line
    // on the screen itself.
    rig.display.Step([&] { EXPECT_TRUE(ScreenShows(rig.display, DEFAULT_STATUS_LINE)); });
    rig.RunUntilExit();

    EXPECT_EQ(seen[0], "Dateien verschlüsseln");
    EXPECT_EQ(seen[1], "Dateien entschlüsseln");
    EXPECT_EQ(seen[2], DEFAULT_STATUS_LINE);
    // The manager was given a pointer to a local window, which is destroyed before the rig. It has
    // to be taken out first.
    rig.windows.Subtract(&main);
}

// Each move leaves one item (the default line) and enters the next (its line): the
// terminal gets the status line once a move, not twice.
TEST(StatusLine, EachMenuMoveWritesTheStatusLineOnce) {
    RegisterMainWindowFunctions();
    KitRig rig;
    kit::Storage storage(BuiltWindowFile());
    ASSERT_EQ(storage.Error(), 0) << storage.ErrorText();
    kit::Window main(MAIN_WINDOW_NAME);
    kit::Object *status = main.Find(STATUS_BAR_TEXT_NAME);
    ASSERT_NE(status, nullptr);
    status->SetText(DEFAULT_STATUS_LINE);
    rig.windows.Add(&main);
    const int row = status->ScreenRect().top;
    int writes = 0;
    // Queues a check of the move before it. The variable writes holds the row's count at the last
    // check: if it was 5 and is now 6, the difference is 1 and 6 becomes the new base. The two
    // strings are captured by copy, because the parameters are gone when the step runs.
    auto expectOneWrite = [&](const char *move, const char *line) {
        rig.display.Step([&, move, line] {
            EXPECT_EQ(rig.display.RowWrites(row) - writes, 1) << move;
            EXPECT_NE(rig.display.Row(row).find(line), std::string::npos) << move;
            writes = rig.display.RowWrites(row);
        });
    };
    // The base is taken in a step and not before the run, so the first drawing of the window is
    // not counted as part of the F10 move.
    rig.display.Step([&] { writes = rig.display.RowWrites(row); });
    rig.display.Key(kit::KeyF(10));
    expectOneWrite("F10", "Dateien verschlüsseln");
    rig.display.Key(kit::KEY_DOWN);
    expectOneWrite("Down", "Dateien entschlüsseln");
    rig.display.Key(kit::KEY_UP);
    expectOneWrite("Up", "Dateien verschlüsseln");
    // Right goes to the neighbouring menu and highlights its first item, so the old item's default
    // line and the new item's text again have to end in a single write.
    rig.display.Key(kit::KEY_RIGHT);
    expectOneWrite("Right", "Schlüssel erstellen");
    rig.display.Key(kit::KEY_ESC);
    expectOneWrite("Esc", DEFAULT_STATUS_LINE);
    rig.RunUntilExit();
    rig.windows.Subtract(&main);
}

TEST(StatusLine, AnItemWithoutAHelpLineShowsTheDefaultLine) {
    KitRig rig;
    auto w = MenuWindow(true);
    kit::Object *status = w->Find(STATUS_BAR_TEXT_NAME);
    rig.windows.Add(w.get());

    std::string seen[3];
    rig.display.Key(kit::KeyF(10));
    rig.display.Step([&] { seen[0] = status->Text(); });
    rig.display.Key(kit::KEY_DOWN);
    rig.display.Step([&] {
        seen[1] = status->Text();
        EXPECT_TRUE(ScreenShows(rig.display, DEFAULT_STATUS_LINE));
    });
    rig.display.Key(kit::KEY_DOWN);
    rig.display.Step([&] { seen[2] = status->Text(); });
    rig.RunUntilExit();

    EXPECT_EQ(seen[0], "Dateien verschlüsseln");
    EXPECT_EQ(seen[1], DEFAULT_STATUS_LINE) << "help context 13";
    EXPECT_EQ(seen[2], DEFAULT_STATUS_LINE) << "help context 0";
    rig.windows.Subtract(w.get());
}

TEST(StatusLine, IgnoresOtherCodesAndWindowsWithoutAStatusField) {
    auto withBar = MenuWindow(true);
    kit::Object *status = withBar->Find(STATUS_BAR_TEXT_NAME);
    kit::Object *first = withBar->MenuBar()->Children()[0]->Children()[0].get();
    Event e;
    status->SetText("unchanged");
    // These codes do not concern the highlight. The function must return 0 and leave the field
    // alone, which the marker text would reveal if it were overwritten.
    for (int code : {kit::KIT_SELECT, kit::KIT_ACTIVATE, kit::KIT_HELP, 0}) {
        EXPECT_EQ(StatusLineFunction(first, e, code), 0);
        EXPECT_EQ(status->Text(), "unchanged") << code;
    }
    EXPECT_EQ(StatusLineFunction(first, e, KIT_CURRENT), 0);
    EXPECT_EQ(status->Text(), "Dateien verschlüsseln");
    EXPECT_EQ(StatusLineFunction(first, e, KIT_NOT_CURRENT), 0);
    EXPECT_EQ(status->Text(), DEFAULT_STATUS_LINE);

    // Without a status field there is nothing to update: the call still returns 0, changes no text
    // of the window and does not create the field.
    auto without = MenuWindow(false);
    kit::Object *item = without->MenuBar()->Children()[0]->Children()[0].get();
    const std::string before = without->Text();
    EXPECT_EQ(StatusLineFunction(item, e, KIT_CURRENT), 0);
    EXPECT_EQ(without->Text(), before);
    EXPECT_EQ(without->Find(STATUS_BAR_TEXT_NAME), nullptr);
}

} // namespace
