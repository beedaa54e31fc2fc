// The headless display for tests: paints into an in-memory grid that a test reads as
// text, and takes its input from a script of keystrokes, clicks and test steps. When
// the script is used up, the input has ended (the kit then ends every loop). A read that
// does not wait finds only what was scripted as typed while the program is busy.
#ifndef VELM_PLATFORM_KIT_HEADLESS_DISPLAY_H
#define VELM_PLATFORM_KIT_HEADLESS_DISPLAY_H

#include "platform/kit/display.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class HeadlessDisplay : public Display {
  public:
    explicit HeadlessDisplay(int columns = 80, int lines = 25);

    // Script: each call appends to the input.
    void Key(char32_t key, int modifiers = 0);
    void Type(std::string_view utf8); // one keystroke a character
    void Click(int column, int row, bool doubleClick = false);
    void Post(const Event &event);         // any raw event
    void Step(std::function<void()> step); // runs when the input reaches it
    void Resize(int columns, int lines);   // the screen changes size there
    // What `script` appends arrives while the program is busy: a read that does not wait
    // (a long run looking for Esc) takes it. Anything else waits for a read that waits;
    // until then, and once the script is used up, a read that does not wait finds nothing.
    void WhileBusy(const std::function<void()> &script);
    std::size_t Remaining() const { return script_.size(); }

    // The screen: rows joined with '\n', blanks at the end of each row removed.
    std::string Text() const;
    std::string Row(int row) const;
    int Beeps() const { return beeps_; }
    int Flushes() const { return flushes_; }
    // How many flushes changed the row: what a terminal would have had to write.
    int RowWrites(int row) const;

    void Flush() override;
    void Beep() override { ++beeps_; }
    Input ReadInput(Event &event, bool wait) override;

  private:
    struct Item {
        Event event;
        std::function<void()> step;
        int columns = 0;
        int lines = 0;
        bool busy = false;
    };
    void Append(Item item);
    std::deque<Item> script_;
    bool busy_ = false;
    int beeps_ = 0;
    int flushes_ = 0;
    std::vector<Cell> flushed_; // the grid at the last flush
    std::vector<int> rowWrites_;
};

} // namespace kit

#endif
