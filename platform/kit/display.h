// The display interface: a grid of cells the kit paints into, flushed to a device, and
// the device's input. A cell is one character; every display of the kit is a text-mode
// display (one cell is one unit of width and height, icons are not drawn).
#ifndef VELM_PLATFORM_KIT_DISPLAY_H
#define VELM_PLATFORM_KIT_DISPLAY_H

#include "platform/kit/event.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The dialogs fit a screen of this size; on a smaller one the windows give way to a
// one-line notice until it is large enough again, and keys and clicks do nothing.
inline constexpr int MIN_SCREEN_COLUMNS = 80;
inline constexpr int MIN_SCREEN_LINES = 25;
inline constexpr const char *SCREEN_TOO_SMALL_TEXT =
    "Das Terminal ist zu klein: mindestens 80 × 25.";

// What a cell shows; each display maps these roles to its colours.
enum class Paint : std::uint8_t {
    Desktop,          // background behind the windows
    Frame,            // frame of a window that is not current
    FrameCurrent,     // frame of the current window
    Title,            // title text in the frame
    Client,           // window background and static text
    Hot,              // a ~-marked letter in static text and check box or radio labels
    HotCurrent,       // the ~-marked letter of the current check box or radio button
    Button,           // a button
    ButtonCurrent,    // the current button
    ButtonHot,        // the ~-marked letter of a button
    ButtonHotCurrent, // the ~-marked letter of the current button
    ButtonDefault,    // the default button, while Enter would press it
    Disabled,         // a control that cannot be used
    Field,            // a text field
    FieldCurrent,     // the current text field
    Menu,             // menu bar and pop-up menus
    MenuCurrent,      // the highlighted menu item
    MenuHot,          // the ~-marked letter of a menu item
    MenuHotCurrent,   // the ~-marked letter of the highlighted menu item
    ListCurrent,      // the current entry of a list
    ListSelected,     // a selected entry of a list
    Status,           // the status bar
    Gauge,            // the part of a gauge still to do
    GaugeDone,        // the part of a gauge done
    Shadow,           // cells under a window's shadow
};

struct Cell {
    char32_t ch = U' ';
    Paint paint = Paint::Desktop;
    bool operator==(const Cell &) const = default;
};

// What ReadInput found.
enum class Input { Event, None, Ended };

class Display {
  public:
    Display(int columns, int lines);
    virtual ~Display();
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    int Columns() const { return columns_; }
    int Lines() const { return lines_; }
    static constexpr bool IsText() { return true; }
    static constexpr int CellWidth() { return 1; }
    static constexpr int CellHeight() { return 1; }

    // Painting into the cell grid; outside the grid nothing happens. A control character
    // (a file name may hold a newline or an escape) is shown as '?', so that no text can
    // move the terminal's cursor or change its state.
    void Put(int column, int row, char32_t ch, Paint paint);
    void SetPaint(int column, int row, Paint paint);
    const Cell &At(int column, int row) const;
    void Clear(Paint paint = Paint::Desktop);
    bool TooSmall() const { return columns_ < MIN_SCREEN_COLUMNS || lines_ < MIN_SCREEN_LINES; }
    // Clears the grid and writes SCREEN_TOO_SMALL_TEXT across its middle line.
    void ShowTooSmall();
    // Where the text cursor stands (visible false: hidden).
    void SetCursor(int column, int row, bool visible);
    Point CursorPosition() const { return cursor_; }
    bool CursorVisible() const { return cursorVisible_; }

    // Brings the grid onto the device.
    virtual void Flush() = 0;
    // The default beep.
    virtual void Beep() = 0;
    // The next input. wait false: Input::None when nothing is there.
    virtual Input ReadInput(Event &event, bool wait) = 0;

  protected:
    // A display whose device changed size calls this; the grid is cleared.
    void ResizeGrid(int columns, int lines);

  private:
    int columns_;
    int lines_;
    std::vector<Cell> cells_;
    Point cursor_{0, 0};
    bool cursorVisible_ = false;
};

} // namespace kit

#endif
