/*
 * Drives message windows on a headless display and checks their size, their painted cells and the
 * answer of RunMessage. A test builds a KitRig, then a MessageWindow, whose place is already
 * worked out by its constructor, then queues keys, events and checking steps, and last calls
 * RunMessage, which works through that queue until something ends the window. The queue must be
 * filled beforehand because RunMessage does not return in between. An answer of 0 means that the
 * window closed without one of its buttons.
 */
#include "app/ui/message_window.h"
#include "tests/platform/kit/kit_rig.h"
#include "tests/platform/kit/paint_letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

namespace {

// The screen rows from..to, each cut to start at `left`; every other row must be empty.
std::string Rows(const HeadlessDisplay &d, int left, int from, int to) {
    std::string out;
    for (int r = 0; r < d.Lines(); ++r) {
        const std::string row = d.Row(r);
        if (r < from || r > to) {
            EXPECT_EQ(row, "") << "row " << r;
            continue;
        }
        const std::size_t l = static_cast<std::size_t>(left);
        // Cutting by bytes is right although the frame characters take several bytes each in
        // UTF-8: the cells left of the window are blanks of one byte, so byte and column agree up
        // to `left`. A row shorter than `left` fails here, because fewer blanks than `l` are
        // compared.
        EXPECT_EQ(row.substr(0, std::min(l, row.size())), std::string(l, ' ')) << "row " << r;
        out += (row.size() > l ? row.substr(l) : std::string()) + "\n";
    }
    return out;
}

// One expected window. `screen` holds its rows from top to bottom, each closed by a line break, in
// the form that Rows returns.
struct Golden {
    std::uint16_t buttons;
    const char *text;
    int left, top, width, height;
    const char *screen;
};

// The first entry traced: 19 characters + 4 give a width of 23, more than the 15 of one button;
// (80 - 23) / 2 gives left 28 and (25 - 6) / 2 gives top 9, both rounded down. The heights fit
// text lines + 4 with 6 as the least: one or two lines give 6, and the question has four lines
// plus an empty fifth after its last line break, which gives 9.
const Golden kGoldens[] = {
    {MSGBTN_OK, "Falsches Passwort !", 28, 9, 23, 6,
     "╔═[■]══ Fehler ═══════╗\n"
     "║ Falsches Passwort ! ║\n"
     "║                     ║\n"
     "║                     ║\n"
     "║    ►    OK    ◄     ║\n"
     "╚═════════════════════╝\n"},
    {MSGBTN_YES | MSGBTN_NO,
     "Achten Sie darauf, daß die Datei \"RODURADA.KEY\"\r\nnicht zerstört oder gelöscht "
     "wird.\r\n\r\n"
     "Wollen Sie das Programm wirklich verlassen ?\r\n",
     14, 8, 51, 9,
     "╔═[■]════════════════ Fehler ═════════════════════╗\n"
     "║ Achten Sie darauf, daß die Datei \"RODURADA.KEY\" ║\n"
     "║ nicht zerstört oder gelöscht wird.              ║\n"
     "║                                                 ║\n"
     "║ Wollen Sie das Programm wirklich verlassen ?    ║\n"
     "║                                                 ║\n"
     "║                                                 ║\n"
     "║           ►    Ja    ◄  [   Nein   ]            ║\n"
     "╚═════════════════════════════════════════════════╝\n"},
    {MSGBTN_OK | MSGBTN_CANCEL, "Die Datei ist schreibgeschützt.\r\n/home/anna/brief.txt", 22, 9,
     35, 6,
     "╔═[■]════════ Fehler ═════════════╗\n"
     "║ Die Datei ist schreibgeschützt. ║\n"
     "║ /home/anna/brief.txt            ║\n"
     "║                                 ║\n"
     "║   ►    OK    ◄  [ Abbruch  ]    ║\n"
     "╚═════════════════════════════════╝\n"},
    {MSGBTN_RETRY | MSGBTN_CANCEL, "Fehler beim Schreiben der Schlüsseldatei", 18, 9, 44, 6,
     "╔═[■]═════════════ Fehler ═════════════════╗\n"
     "║ Fehler beim Schreiben der Schlüsseldatei ║\n"
     "║                                          ║\n"
     "║                                          ║\n"
     "║     ► Wiederholen ◄  [   Abbruch   ]     ║\n"
     "╚══════════════════════════════════════════╝\n"},
};

} // namespace

// Each button set the program uses: button order, the width rule (text + 4, at least
// 14 per button + 1; 17 per button where Wiederholen needs 15 cells to keep a blank on
// each side), the height rule and the centring on an 80 x 25 screen.
TEST(MessageWindow, GoldenScreenOfEachButtonSet) {
    for (const Golden &g : kGoldens) {
        SCOPED_TRACE(g.text);
        KitRig kit;
        MessageWindow w("Fehler", "EXCLAMATION", g.buttons, "%s", g.text);
        EXPECT_EQ(w.place.left, g.left);
        EXPECT_EQ(w.place.top, g.top);
        EXPECT_EQ(w.place.width, g.width);
        EXPECT_EQ(w.place.height, g.height);
        // The screen checks sit in a callback. Without this flag a step that was never run would
        // let the test pass unnoticed.
        bool seen = false;
        kit.display.Step([&] {
            EXPECT_EQ(Rows(kit.display, g.left, g.top, g.top + g.height - 1), g.screen);
            // The shadow falls one column right of the frame and starts one row below its top, so
            // this is its uppermost cell.
            EXPECT_EQ(kit.display.At(g.left + g.width, g.top + 1).paint, Paint::Shadow);
            seen = true;
        });
        EXPECT_EQ(RunMessage(w), 0) << "input ran out: closed without a button";
        EXPECT_TRUE(seen);
    }
}

// What each cell of a row is painted with: frame #, window ., button b, current button B,
// hot letter h, hot letter of the current button H; anything else ?.
std::string Paints(const HeadlessDisplay &d, int row, int from, int to) {
    return PaintLetters(d, row, from, to,
                        {{Paint::FrameCurrent, '#'},
                         {Paint::Client, '.'},
                         {Paint::Button, 'b'},
                         {Paint::ButtonCurrent, 'B'},
                         {Paint::ButtonHot, 'h'},
                         {Paint::ButtonHotCurrent, 'H'}});
}

TEST(MessageWindow, TheRetryQuestionsButtonsShowTheirMarksApartAndTheirHotLetters) {
    KitRig kit;
    MessageWindow w("Fehler", "EXCLAMATION", MSGBTN_RETRY | MSGBTN_CANCEL, "%s",
                    "Fehler beim Schreiben der Schlüsseldatei");
    // The buttons stand in the row just above the bottom border: 9 + 6 - 2 = 13 for this window.
    const int row = w.place.top + w.place.height - 2;
    const int left = w.place.left;
    const int right = left + w.place.width - 1;
    kit.display.Step([&] {
        EXPECT_EQ(kit.display.Row(row).substr(18), "║     ► Wiederholen ◄  [   Abbruch   ]     ║");
        // One letter per cell, 44 in all: the border, 5 blanks, 15 cells of Wiederholen, 2 blanks,
        // 15 cells of Abbruch, 5 blanks, the border. The hot letter is the third cell of the first
        // button, its W, and the fifth cell of the second, its A.
        EXPECT_EQ(Paints(kit.display, row, left, right),
                  "#.....BBHBBBBBBBBBBBB..bbbbhbbbbbbbbbb.....#");
    });
    // Queued between the two steps, so the first sees Wiederholen as the current button and the
    // second sees Abbruch. Marks and paint must change together, while the hot letters stay where
    // they are.
    kit.display.Key(KEY_TAB);
    kit.display.Step([&] {
        EXPECT_EQ(kit.display.Row(row).substr(18), "║     [ Wiederholen ]  ►   Abbruch   ◄     ║");
        EXPECT_EQ(Paints(kit.display, row, left, right),
                  "#.....bbhbbbbbbbbbbbb..BBBBHBBBBBBBBBB.....#");
    });
    EXPECT_EQ(RunMessage(w), 0);
    // The steps cut their rows at a literal 18; this ties that number to the real left edge.
    EXPECT_EQ(left, 18);
}

TEST(MessageWindow, EachButtonAnswersItsCode) {
    // `keys` are posted in order before the window runs. Enter takes the first button of the set,
    // Tab moves on to the next, and a hot letter is taken with Alt or, as the j shows, without it.
    // The clicks are screen positions: column 14 + 30 is the N of Nein in the question's golden
    // screen, and column 28 + 3 is the middle of the system button.
    struct Case {
        std::uint16_t buttons;
        std::vector<Event> keys;
        int answer;
    } cases[] = {
        {MSGBTN_OK, {Event::Key(KEY_ENTER)}, MSGANS_OK},
        {MSGBTN_YES | MSGBTN_NO, {Event::Key(KEY_ENTER)}, MSGANS_YES},
        {MSGBTN_YES | MSGBTN_NO, {Event::Key(KEY_TAB), Event::Key(U' ')}, MSGANS_NO},
        {MSGBTN_YES | MSGBTN_NO, {Event::Key(U'n', MOD_ALT)}, MSGANS_NO},
        {MSGBTN_YES | MSGBTN_NO, {Event::Key(U'j')}, MSGANS_YES},
        {MSGBTN_OK | MSGBTN_CANCEL, {Event::Key(U'a', MOD_ALT)}, MSGANS_CANCEL},
        {MSGBTN_RETRY | MSGBTN_CANCEL, {Event::Key(U'w', MOD_ALT)}, MSGANS_RETRY},
        {MSGBTN_RETRY | MSGBTN_CANCEL, {Event::Key(KEY_ENTER)}, MSGANS_RETRY},
        {MSGBTN_QUIT, {Event::Key(U'b', MOD_ALT)}, MSGANS_QUIT},
        {MSGBTN_OK, {Event::Key(KEY_ESC)}, 0},
        {MSGBTN_OK, {Event::Key(KeyF(4), MOD_ALT)}, 0},
        {MSGBTN_YES | MSGBTN_NO, {Event::Mouse(14 + 30, 8 + 7)}, MSGANS_NO}, // click on Nein
        {MSGBTN_OK, {Event::Mouse(28 + 3, 9)}, 0},                           // the system button
        // Only the answers of its own buttons end it: not 10706, nor OK on a retry question.
        {MSGBTN_RETRY | MSGBTN_CANCEL,
         {Event(MSGANS_RETRY + 1), Event(MSGANS_OK), Event(MSGANS_QUIT), Event(MSGANS_CANCEL)},
         MSGANS_CANCEL},
        {MSGBTN_YES | MSGBTN_NO, {Event(MSGANS_OK), Event(MSGANS_NO)}, MSGANS_NO},
        {MSGBTN_OK, {Event(KIT_CLOSE)}, 0},
    };
    for (const Case &c : cases) {
        KitRig kit;
        // The two texts are those of the first two golden screens, which puts the windows at 14, 8
        // and 28, 9. The mouse cases count from these corners, so another text or size would make
        // them click elsewhere.
        MessageWindow w(
            "Programmende", "HAND", c.buttons, "%s",
            c.buttons == (MSGBTN_YES | MSGBTN_NO)
                ? "Achten Sie darauf, daß die Datei \"RODURADA.KEY\"\r\nnicht zerstört "
                  "oder gelöscht wird.\r\n\r\nWollen Sie das Programm wirklich verlassen ?\r\n"
                : "Falsches Passwort !");
        for (const Event &e : c.keys)
            kit.display.Post(e);
        EXPECT_EQ(RunMessage(w), c.answer)
            << "buttons " << c.buttons << " first key " << static_cast<unsigned>(c.keys[0].key);
        EXPECT_EQ(kit.display.Beeps(), 1);
        // The window is destroyed before the rig, being declared after it. A pointer left in the
        // window list would then dangle.
        EXPECT_FALSE(kit.windows.Holds(&w));
    }
}

TEST(MessageWindow, OneLineOneButtonIsFifteenWideAndIconsTakeNoRoom) {
    KitRig kit;
    MessageWindow plain("Hinweis", nullptr, MSGBTN_OK, "kurz");
    MessageWindow withIcon("Hinweis", "ASTERISK", MSGBTN_OK, "kurz");
    // "kurz" needs 4 + 4 = 8 columns, so the 14 + 1 of a single button decides.
    EXPECT_EQ(plain.place.width, 15);
    EXPECT_EQ(withIcon.place.width, 15);
    EXPECT_EQ(plain.place.height, 6);
    MessageWindow wide("Hinweis", "HAND", MSGBTN_OK, "%s",
                       "eine Zeile, die breiter ist als der Knopf");
    EXPECT_EQ(wide.place.width, 41 + 4);
}

TEST(MessageWindow, KeepsTheWholeMessageAndFitsTheScreen) {
    KitRig kit;
    MessageWindow w("Fehler", "EXCLAMATION", MSGBTN_OK | MSGBTN_CANCEL, "%s\r\n%s",
                    "Fehler beim Lesen der Datei:", std::string(600, 'x').c_str());
    // Nothing is cut, whatever the length: a cut path would name another file.
    EXPECT_EQ(std::string(w.Message()).size(), 630u);
    EXPECT_EQ(std::string(w.Message()).substr(0, 30), "Fehler beim Lesen der Datei:\r\n");
    // A line longer than the screen is cut into lines that fit, so nothing is lost.
    EXPECT_LE(w.place.width, 80);
    EXPECT_GE(w.place.left, 0);
    // The widest text line is 80 - 4 = 76, and 600 / 76 is rounded up to 8: seven full lines take
    // 532 x and the last one 68. With the heading line and the 4 extra rows the height is 13.
    EXPECT_EQ(w.place.height, 1 + 8 + 4); // 600 x: 8 lines of at most 76
}

TEST(MessageWindow, ExitHookIsNotAskedWhileAMessageIsUp) {
    int asked = 0;
    KitRig kit([&] {
        ++asked;
        return KIT_EXIT;
    });
    MessageWindow w("Hinweis", nullptr, MSGBTN_OK, "Text");
    // Queued ahead of Enter, so RunMessage meets the question first and must still be running to
    // answer the key with OK.
    kit.display.Post(Event(KIT_EXIT_ASK));
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(RunMessage(w), MSGANS_OK);
    EXPECT_EQ(asked, 0);
}

TEST(MessageWindow, TheExitEventEndsItWithoutAnAnswerAndIsPassedOn) {
    KitRig kit;
    MessageWindow w("Hinweis", nullptr, MSGBTN_OK, "Text");
    // Comes before Enter, so an answer of MSGANS_OK would mean that the exit had been skipped.
    kit.display.Post(Event(KIT_EXIT));
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(RunMessage(w), 0);
    EXPECT_FALSE(kit.windows.Holds(&w));
    // RunMessage has taken the exit event off the queue to see it, so it must put it back. It has
    // to come out here first, not the Enter key posted behind it.
    Event e;
    kit.events.Get(e);
    EXPECT_EQ(e.code, KIT_EXIT) << "the loop outside ends the program";
}

TEST(MessageWindow, RunsAgainBeforeItIsDestroyed) {
    KitRig kit;
    MessageWindow w("Fehler", "EXCLAMATION", MSGBTN_RETRY | MSGBTN_CANCEL, "%s", "nochmals?");
    // Both keys are queued before the first run. That run must stop reading at Enter and leave
    // Alt+A for the second, which has to set the window up afresh and beep again.
    kit.display.Key(KEY_ENTER);
    kit.display.Key(U'a', MOD_ALT);
    EXPECT_EQ(RunMessage(w), MSGANS_RETRY);
    EXPECT_FALSE(kit.windows.Holds(&w));
    EXPECT_EQ(RunMessage(w), MSGANS_CANCEL);
    EXPECT_EQ(kit.display.Beeps(), 2);
}

TEST(MessageWindow, OtherEventsAreHandledAsUsualMeanwhile) {
    KitRig kit;
    Window under;
    under.place = {0, 0, 80, 25};
    kit.windows.Add(&under);
    MessageWindow w("Hinweis", nullptr, MSGBTN_OK, "Text");
    // Belongs to no button of the message, so the loop must deal with it and carry on to the Enter
    // key.
    kit.display.Post(Event(10010)); // a program event for the window below
    kit.display.Key(KEY_ENTER);
    EXPECT_EQ(RunMessage(w), MSGANS_OK);
    // Closing the message must make the window below it current again.
    EXPECT_EQ(kit.windows.Current(), &under);
}
