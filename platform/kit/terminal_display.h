// The terminal display: the cell grid drawn with ncursesw in the classic blue, grey and
// cyan colours, and the terminal's keys, mouse clicks and size changes as kit events.
// A hang-up or SIGTERM ends the input, so the program ends in order and the terminal is
// restored.
#ifndef VELM_PLATFORM_KIT_TERMINAL_DISPLAY_H
#define VELM_PLATFORM_KIT_TERMINAL_DISPLAY_H

#include "platform/kit/display.h"

#include <cwchar>
#include <memory>
#include <vector>

namespace kit {

// What the terminal database says of the terminal TERM names.
enum class TerminalType {
    Usable,
    Unknown,            // not in the database
    NoCursorAddressing, // cannot put the cursor anywhere (TERM=dumb): one long line
};

class TerminalDisplay : public Display {
  public:
    // Asks the database only; the terminal is left alone.
    static TerminalType Probe();
    // Takes over the terminal on standard input and output; nullptr if it cannot (Probe
    // says why).
    static std::unique_ptr<TerminalDisplay> Open();
    ~TerminalDisplay() override;

    void Flush() override;
    void Beep() override;
    Input ReadInput(Event &event, bool wait) override;

  private:
    enum class Read { Nothing, Dropped, Key }; // Dropped: input that names no key

    TerminalDisplay(void *screen, int columns, int lines);
    Read ReadKey(Event &event);
    Read Escape(Event &event);
    Read Sequence(char introducer, Event &event);
    Read KeyCode(wint_t ch, Event &event);
    static Event CharacterKey(wint_t ch);
    // The next input within `waitMs` (0: only what is there); curses' ERR when none.
    int Next(wint_t &ch, int waitMs);
    void PutBack(int kind, wint_t ch);
    void SetWaiting(bool wait);

    void *screen_; // the curses SCREEN
    int delay_ = -1;
    int empty_ = 0;
};

} // namespace kit

#endif
