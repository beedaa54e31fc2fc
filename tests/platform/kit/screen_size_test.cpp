// The screen changing size while the program runs: every row drawn anew for the new size,
// and below the size the dialogs need, a notice in place of the windows.
#include "platform/kit/controls.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kit;

namespace {

// A main window (menu bar, status line) with a dialog over it that holds a text field.
struct Screenful {
    Window main;
    Window dialog;
    Object *field = nullptr;

    Screenful() {
        main.windowFlags = WF_FULL_SCREEN;
        main.Add(std::make_unique<Border>());
        main.Add(std::make_unique<Title>("Hauptfenster"));
        main.Add(std::make_unique<PullDownMenu>())
            ->Add(std::make_unique<PullDownItem>("~Datei"))
            ->Add(std::make_unique<PopUpItem>("~Beenden"));
        main.Add(std::make_unique<Bar>(ObjectClass::StatusBar))
            ->Add(std::make_unique<TextField>(80))
            ->SetText("Statuszeile bis an den Rand des Fensters und darüber hinaus, wenn es schmal "
                      "wird");
        dialog.windowFlags = WF_MODAL;
        dialog.place = {0, 0, 40, 8};
        dialog.Add(std::make_unique<Border>());
        dialog.Add(std::make_unique<Title>("Dialog"));
        field = dialog.Add(std::make_unique<TextField>(20));
        field->place = {2, 2, 22, 1};
        auto ok = std::make_unique<Button>("~OK");
        ok->place = {14, 5, 12, 1};
        ok->value = KIT_CLOSE;
        ok->flags |= OF_SEND_MESSAGE;
        dialog.Add(std::move(ok));
    }

    void Show(KitRig &kit) {
        kit.windows.Add(&main);
        kit.windows.Centre(dialog);
        kit.windows.Add(&dialog);
        dialog.SetCurrent(field);
    }
};

// Text and paint of every cell.
std::string Snapshot(const HeadlessDisplay &d) {
    std::string out = d.Text();
    for (int r = 0; r < d.Lines(); ++r) {
        for (int c = 0; c < d.Columns(); ++c)
            out.push_back(static_cast<char>('A' + static_cast<int>(d.At(c, r).paint)));
        out.push_back('\n');
    }
    return out;
}

// The screen of a fresh start at that size, with the same text typed into the field.
std::string FreshScreen(int columns, int lines, const std::string &typed) {
    KitRig kit({}, columns, lines);
    Screenful s;
    s.Show(kit);
    s.field->SetText(typed);
    kit.windows.Refresh();
    return Snapshot(kit.display);
}

void Drain(KitRig &kit) {
    Event e;
    while (kit.display.Remaining() > 0) {
        kit.events.Get(e);
        kit.windows.Event(e);
    }
    kit.windows.Refresh();
}

TEST(ScreenSize, ShrinkingAndGrowingDrawsWhatAFreshStartAtThatSizeDraws) {
    const int sizes[][2] = {{100, 30}, {80, 25}, {132, 43}, {80, 25}};
    std::vector<std::string> fresh; // each kit enters itself in Env(): one at a time
    for (const auto &size : sizes)
        fresh.push_back(FreshScreen(size[0], size[1], "abc"));
    KitRig kit({}, 120, 40);
    Screenful s;
    s.Show(kit);
    kit.display.Type("abc");
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        kit.display.Resize(sizes[i][0], sizes[i][1]);
        kit.display.Step([&, i] {
            EXPECT_EQ(Snapshot(kit.display), fresh[i]) << sizes[i][0] << " x " << sizes[i][1];
        });
    }
    Drain(kit);
}

TEST(ScreenSize, BelowEightyByTwentyFiveANoticeStandsInForTheWindowsAndKeysDoNothing) {
    KitRig kit;
    Screenful s;
    s.Show(kit);
    kit.display.Type("abc");
    std::string before;
    kit.display.Step([&] { before = Snapshot(kit.display); });
    const int small[][2] = {{79, 25}, {80, 24}, {40, 10}, {30, 3}};
    for (const auto &size : small) {
        kit.display.Resize(size[0], size[1]);
        kit.display.Step([&, size] {
            const int mid = size[1] / 2;
            for (int r = 0; r < size[1]; ++r) {
                if (r != mid) {
                    EXPECT_EQ(kit.display.Row(r), "") << size[0] << " x " << size[1];
                }
            }
            const std::string row = kit.display.Row(mid);
            EXPECT_NE(row.find(size[0] >= 46 ? SCREEN_TOO_SMALL_TEXT : "Das Terminal ist zu"),
                      std::string::npos)
                << row;
        });
        // Typed, Esc, Enter, a click: none reaches the dialog.
        kit.display.Type("xyz");
        kit.display.Key(KEY_ESC);
        kit.display.Key(KEY_ENTER);
        kit.display.Click(20, 12);
    }
    kit.display.Resize(80, 25);
    kit.display.Step([&] {
        EXPECT_TRUE(kit.windows.Holds(&s.dialog));
        EXPECT_EQ(s.field->Text(), "abc");
        EXPECT_EQ(Snapshot(kit.display), before);
    });
    Drain(kit);
    EXPECT_EQ(kit.display.Remaining(), 0u);
}

TEST(ScreenSize, TheNoticeIsCentredOnItsLine) {
    HeadlessDisplay d(60, 20);
    d.ShowTooSmall();
    EXPECT_EQ(d.Row(10), std::string(7, ' ') + SCREEN_TOO_SMALL_TEXT);
    EXPECT_FALSE(d.CursorVisible());
}

} // namespace
