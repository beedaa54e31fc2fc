// The terminal display: the cell grid drawn with ncursesw in the classic blue, grey and
// cyan colours, and the terminal's keys, mouse clicks and size changes as kit events.
// A hang-up or SIGTERM ends the input, so the program ends in order and the terminal is
// restored.
#ifndef VELM_PLATFORM_KIT_TERMINAL_DISPLAY_H
#define VELM_PLATFORM_KIT_TERMINAL_DISPLAY_H

#include "platform/kit/display.h"

#include <memory>
#include <vector>

namespace kit {

class TerminalDisplay : public Display {
  public:
    // Takes over the terminal on standard input and output; nullptr if it cannot.
    static std::unique_ptr<TerminalDisplay> Open();
    ~TerminalDisplay() override;

    void Flush() override;
    void Beep() override;
    Input ReadInput(Event &event, bool wait) override;

  private:
    TerminalDisplay(void *screen, int columns, int lines);
    bool ReadKey(Event &event);
    void *screen_; // the curses SCREEN
    int empty_ = 0;
};

} // namespace kit

#endif
