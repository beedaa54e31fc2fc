/*
 * Draws the kit's cell grid through ncurses and turns what curses reads into kit events. Open
 * tests the terminal, starts curses and installs the signal handlers before it builds the object,
 * whose destructor gives the terminal back. Input runs from ReadInput to ReadKey, which passes key
 * codes to KeyCode, an escape character to Escape, which may go on to Sequence, and other
 * characters to CharacterKey. These helpers answer with a Read value, and ReadInput alone turns
 * that into the caller's Input. They share the curses read timeout: delay_ holds the value that
 * Next puts back after its own timed read.
 */
#include "platform/kit/terminal_display.h"

#include "platform/kit/event_codes.h"
#include "platform/kit/key_sequence.h"
#include "platform/kit/palette.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <unistd.h>

// curses.h defines KEY_* macros that would replace the kit's names of the same spelling,
// so the kit's key codes get names of their own here, before it is included.
namespace {
namespace keys {
constexpr char32_t Backspace = kit::KEY_BACKSPACE, Tab = kit::KEY_TAB, Enter = kit::KEY_ENTER,
                   Esc = kit::KEY_ESC, Up = kit::KEY_UP, Down = kit::KEY_DOWN, Left = kit::KEY_LEFT,
                   Right = kit::KEY_RIGHT, Home = kit::KEY_HOME, End = kit::KEY_END,
                   PgUp = kit::KEY_PGUP, PgDn = kit::KEY_PGDN, Insert = kit::KEY_INSERT,
                   Delete = kit::KEY_DELETE, BackTab = kit::KEY_BACKTAB, CtrlC = kit::KEY_CTRL_C;
} // namespace keys
} // namespace

#include <curses.h>

// When newterm fails (an unknown TERM) ncurses loses the screen record it had begun; the
// program then ends anyway. Builds with the leak checker are told so.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:new_prescr\n";
}
extern "C" const char *__lsan_default_options() {
    // Keeps the leak checker from printing its list of matched suppressions at exit.
    return "print_suppressions=0";
}

namespace kit {

namespace {

// Set from a signal handler, hence the type. Nothing clears it, so once the input has ended it
// stays ended.
volatile std::sig_atomic_t gHangUp = 0;

void OnHangUp(int) {
    gHangUp = 1;
}

// Open casts a Look's colours straight to curses colour numbers, so both numberings must agree.
static_assert(static_cast<short>(Colour::Red) == COLOR_RED &&
              static_cast<short>(Colour::Cyan) == COLOR_CYAN &&
              static_cast<short>(Colour::White) == COLOR_WHITE);

// On a colour terminal only bold and dim come from here; the colours themselves lie in the pair
// Flush picks.
attr_t AttributesOf(Paint p, bool colour) {
    if (colour) {
        const Look l = LookOf(p);
        return (l.bold ? A_BOLD : A_NORMAL) | (l.dim ? A_DIM : A_NORMAL);
    }
    // Without colours: reverse video marks what is current.
    const MonoLook m = MonoLookOf(p);
    return (m.bold ? A_BOLD : A_NORMAL) | (m.reverse ? A_REVERSE : A_NORMAL) |
           (m.dim ? A_DIM : A_NORMAL) | (m.underline ? A_UNDERLINE : A_NORMAL);
}

bool UsesUtf8() {
    const char *codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The highest range is tested first: 29 becomes Ctrl+F5 and 60 becomes Alt+F12. Up to 12 `mods`
// keeps the caller's value.
char32_t FunctionKey(int n, int &mods) {
    // Terminals report shifted, controlled and Alt function keys as F13 and up.
    if (n > 48) {
        mods = MOD_ALT;
        n -= 48;
    } else if (n > 24) {
        mods = MOD_CTRL;
        n -= 24;
    } else if (n > 12) {
        mods = MOD_SHIFT;
        n -= 12;
    }
    return KeyF(n);
}

} // namespace

std::unique_ptr<TerminalDisplay> TerminalDisplay::Open() {
    // The locale has to be set before newterm, because ncurses takes the character encoding from
    // it.
    std::setlocale(LC_CTYPE, "");
    if (!UsesUtf8())
        std::setlocale(LC_CTYPE, "C.UTF-8");
    // Probing first turns away an unsuitable terminal before curses has changed its modes.
    if (Probe() != TerminalType::Usable)
        return nullptr;
    SCREEN *screen = newterm(nullptr, stdout, stdin);
    if (!screen)
        return nullptr;
    set_term(screen);
    // Raw mode delivers Ctrl+C as character 3 instead of a signal; CharacterKey counts on that.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    // A short wait in milliseconds, so that a lone Esc key is reported without a noticeable delay.
    set_escdelay(50);
    mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED |
                  BUTTON_SHIFT,
              nullptr);
    mouseinterval(250);
    if (has_colors()) {
        start_color();
        // Pair 0 is curses' own default pair, so role i gets pair i + 1. Flush must use the same
        // offset.
        for (int i = 0; i < PAINT_ROLES; ++i) {
            const Look l = LookOf(static_cast<Paint>(i));
            init_pair(static_cast<short>(i + 1), static_cast<short>(l.fg),
                      static_cast<short>(l.bg));
        }
    }
    // A signal also interrupts poll with EINTR, upon which ReadInput goes round and looks at
    // gHangUp.
    struct sigaction sa {};
    sa.sa_handler = OnHangUp;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    return std::unique_ptr<TerminalDisplay>(new TerminalDisplay(screen, COLS, LINES));
}

TerminalDisplay::TerminalDisplay(void *screen, int columns, int lines)
    : Display(columns, lines), screen_(screen) {}

// endwin restores the terminal modes and still needs the screen, so delscreen comes after it.
TerminalDisplay::~TerminalDisplay() {
    endwin();
    delscreen(static_cast<SCREEN *>(screen_));
    std::fflush(stdout);
}

// Every cell is handed to curses each time; refresh then sends only what differs from the
// terminal's present contents.
void TerminalDisplay::Flush() {
    const bool colour = has_colors();
    for (int r = 0; r < Lines(); ++r)
        for (int c = 0; c < Columns(); ++c) {
            const Cell &cell = At(c, r);
            wchar_t text[2] = {static_cast<wchar_t>(cell.ch), 0};
            const int i = static_cast<int>(cell.paint);
            const attr_t attr = AttributesOf(cell.paint, colour);
            cchar_t cc;
            setcchar(&cc, text, attr, colour ? static_cast<short>(i + 1) : 0, nullptr);
            // The last cell of the screen is written without moving the cursor past it.
            if (r == Lines() - 1 && c == Columns() - 1)
                mvins_wch(r, c, &cc);
            else
                mvadd_wch(r, c, &cc);
        }
    // Writing cells moves the curses cursor, so it is placed only after the whole grid is done.
    if (CursorVisible()) {
        move(CursorPosition().row, CursorPosition().column);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

void TerminalDisplay::Beep() {
    beep();
}

// Restoring delay_ keeps a short wait inside a sequence from changing how the next ordinary read
// behaves.
int TerminalDisplay::Next(wint_t &ch, int waitMs) {
    wtimeout(stdscr, waitMs);
    const int kind = get_wch(&ch);
    wtimeout(stdscr, delay_);
    return kind;
}

void TerminalDisplay::SetWaiting(bool wait) {
    delay_ = wait ? -1 : 0;
    wtimeout(stdscr, delay_);
}

// Puts back what a sequence cannot hold, for the next read.
void TerminalDisplay::PutBack(int kind, wint_t ch) {
    // The two kinds go back by different calls so that the next get_wch reports the same kind
    // again.
    if (kind == KEY_CODE_YES)
        ungetch(static_cast<int>(ch));
    else
        unget_wch(static_cast<wchar_t>(ch));
}

TerminalDisplay::Read TerminalDisplay::ReadKey(Event &event) {
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR)
        return Read::Nothing;
    if (kind == KEY_CODE_YES)
        return KeyCode(ch, event);
    if (ch == 27)
        return Escape(event);
    event = CharacterKey(ch);
    return Read::Key;
}

// After ESC curses has waited its ESCDELAY for the rest of a sequence it knows; what is
// there now decides: nothing is the Esc key, [ or O begins a sequence curses does not
// know, anything else was typed with Alt.
TerminalDisplay::Read TerminalDisplay::Escape(Event &event) {
    wint_t ch = 0;
    const int kind = Next(ch, 0);
    // A size change or mouse report was not typed with Alt. Like a second ESC it goes back to be
    // read on its own, and this ESC counts as the Esc key.
    const bool ownInput = kind == KEY_CODE_YES && (ch == KEY_RESIZE || ch == KEY_MOUSE);
    if (kind == ERR || ownInput || (kind == OK && ch == 27)) {
        if (kind != ERR)
            PutBack(kind, ch);
        event = Event::Key(keys::Esc);
        return Read::Key;
    }
    if (kind == OK && (ch == '[' || ch == 'O'))
        return Sequence(static_cast<char>(ch), event);
    // ESC followed by x becomes Alt+x. Alt is added to modifiers KeyCode has already set, so a
    // Shift+Up code becomes Shift+Alt+Up.
    const Read r =
        kind == KEY_CODE_YES ? KeyCode(ch, event) : (event = CharacterKey(ch), Read::Key);
    if (r == Read::Key)
        event.modifiers |= MOD_ALT;
    return r;
}

// The rest of a CSI or SS3 sequence, which a slow link may deliver late.
TerminalDisplay::Read TerminalDisplay::Sequence(char introducer, Event &event) {
    // DecodeSequence takes the text after ESC, so the body starts with the introducer and is
    // decoded anew after each added character.
    std::string body(1, introducer);
    for (;;) {
        switch (DecodeSequence(body, event)) {
        case kit::Sequence::Key:
            return Read::Key;
        case kit::Sequence::Unknown:
            return Read::Dropped;
        case kit::Sequence::Incomplete:
            break;
        }
        wint_t ch = 0;
        const int kind = Next(ch, SEQUENCE_WAIT_MS);
        // Only printable ASCII can continue a sequence, and the size limit keeps endless input
        // from holding the loop.
        const bool fits = kind == OK && ch >= 0x20 && ch < 0x7F && body.size() < 64;
        if (!fits) {
            if (kind != ERR)
                PutBack(kind, ch);
            // A sequence cut short is dropped as a whole, so its characters do not turn up as
            // typed text.
            if (body.size() > 1)
                return Read::Dropped;
            event = Event::Key(static_cast<char32_t>(introducer), MOD_ALT); // Alt+[ or Alt+O
            return Read::Key;
        }
        body.push_back(static_cast<char>(ch));
    }
}

Event TerminalDisplay::CharacterKey(wint_t ch) {
    switch (ch) {
    case 27:
        return Event::Key(keys::Esc);
    case 9:
        return Event::Key(keys::Tab);
    case 13:
    case 10:
        return Event::Key(keys::Enter);
    // Terminals differ in which of these two codes the Backspace key sends.
    case 8:
    case 127:
        return Event::Key(keys::Backspace);
    case 3:
        return Event::Key(keys::CtrlC, MOD_CTRL);
    default:
        return Event::Key(static_cast<char32_t>(ch));
    }
}

TerminalDisplay::Read TerminalDisplay::KeyCode(wint_t ch, Event &event) {
    event = Event::Key(0);
    int mods = 0;
    switch (ch) {
    case KEY_UP:
        event.key = keys::Up;
        break;
    case KEY_DOWN:
        event.key = keys::Down;
        break;
    case KEY_LEFT:
        event.key = keys::Left;
        break;
    case KEY_RIGHT:
        event.key = keys::Right;
        break;
    case KEY_HOME:
        event.key = keys::Home;
        break;
    case KEY_END:
        event.key = keys::End;
        break;
    case KEY_PPAGE:
        event.key = keys::PgUp;
        break;
    case KEY_NPAGE:
        event.key = keys::PgDn;
        break;
    case KEY_IC:
        event.key = keys::Insert;
        break;
    case KEY_DC:
        event.key = keys::Delete;
        break;
    case KEY_BACKSPACE:
        event.key = keys::Backspace;
        break;
    case KEY_BTAB:
        event.key = keys::BackTab;
        break;
    // Many terminfo entries describe Shift+Up and Shift+Down as the scroll keys KEY_SR and KEY_SF.
    case KEY_SR:
        event = Event::Key(keys::Up, MOD_SHIFT);
        break;
    case KEY_SF:
        event = Event::Key(keys::Down, MOD_SHIFT);
        break;
    case KEY_SPREVIOUS:
        event = Event::Key(keys::PgUp, MOD_SHIFT);
        break;
    case KEY_SNEXT:
        event = Event::Key(keys::PgDn, MOD_SHIFT);
        break;
    case KEY_SHOME:
        event = Event::Key(keys::Home, MOD_SHIFT);
        break;
    case KEY_SEND:
        event = Event::Key(keys::End, MOD_SHIFT);
        break;
    case KEY_ENTER:
        event.key = keys::Enter;
        break;
    case KEY_RESIZE:
        // Curses has already updated COLS and LINES. clearok makes the next refresh repaint
        // everything, since the terminal may have moved or cut its contents. The event counts as a
        // key so that ReadInput delivers it.
        ResizeGrid(COLS, LINES);
        clearok(curscr, TRUE);
        event = Event(KIT_REDISPLAY);
        break;
    case KEY_MOUSE: {
        MEVENT m;
        if (getmouse(&m) != OK)
            return Read::Dropped;
        // Curses reports wheel steps as presses of buttons 4 and 5.
        if (m.bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
            event = Event::Mouse(m.x, m.y,
                                 (m.bstate & BUTTON4_PRESSED) ? RAW_WHEEL_UP : RAW_WHEEL_DOWN);
            break;
        }
        if (!(m.bstate & (BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED)))
            return Read::Dropped;
        event = Event::Mouse(m.x, m.y,
                             (m.bstate & BUTTON1_DOUBLE_CLICKED) ? RAW_DOUBLE_CLICK : RAW_CLICK);
        if (m.bstate & BUTTON_SHIFT)
            event.modifiers = MOD_SHIFT;
        break;
    }
    default:
        // KEY_F(n) is KEY_F0 + n, so the difference is the function key's number.
        if (ch >= static_cast<wint_t>(KEY_F(1)) && ch <= static_cast<wint_t>(KEY_F(60))) {
            event.key = FunctionKey(static_cast<int>(ch - KEY_F0), mods);
            event.modifiers = mods;
            break;
        }
        // A key of the terminfo entry's own extensions (kUP5 and the like): its sequence
        // says which key it is.
        if (const char *name = keyname(static_cast<int>(ch)); name && name[0] == 'k') {
            // tigetstr gives null for an absent capability and -1 for a name that is no string
            // capability; both must be ruled out before seq[0] is read.
            const char *seq = tigetstr(name);
            if (seq && seq != reinterpret_cast<char *>(-1) && seq[0] == '\x1b' &&
                DecodeSequence(seq + 1, event) == kit::Sequence::Key)
                break;
        }
        return Read::Dropped;
    }
    return Read::Key;
}

// Dropped input starts another round, so the caller sees None only when nothing is left to read
// and `wait` is false.
Input TerminalDisplay::ReadInput(Event &event, bool wait) {
    for (;;) {
        if (gHangUp)
            return Input::Ended;
        // Input curses has read ahead is not visible to poll: look there first.
        SetWaiting(false);
        Read got = ReadKey(event);
        SetWaiting(true);
        if (got == Read::Key)
            return Input::Event;
        if (got == Read::Dropped)
            continue;
        if (!wait)
            return Input::None;
        // The half-second limit bounds the delay when a signal arrives between the test of gHangUp
        // and poll.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int n = poll(&p, 1, 500);
        if (n < 0 && errno != EINTR)
            return Input::Ended;
        if (n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return Input::Ended;
        if (n > 0 && (p.revents & POLLIN)) {
            // An empty read here raises empty_ and any input resets it, so the twenty-first empty
            // read without input between ends the input.
            got = ReadKey(event);
            if (got != Read::Nothing)
                empty_ = 0;
            if (got == Read::Key)
                return Input::Event;
            // Readable again and again with nothing to read: the terminal has gone.
            if (got == Read::Nothing && ++empty_ > 20)
                return Input::Ended;
        }
        // A size change arrives through curses on the next read.
    }
}

} // namespace kit
