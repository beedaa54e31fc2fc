// Window objects: the base every window and control derives from. An object has a
// number, a name, a text, flags, a help context, a value, a user function and a parent,
// and owns its children. Places are in cells, relative to the parent's top-left corner.
#ifndef VELM_PLATFORM_KIT_OBJECT_H
#define VELM_PLATFORM_KIT_OBJECT_H

#include "platform/kit/display.h"
#include "platform/kit/event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Object;
class Window;

// The kit calls a user function with the object, the event that caused the call and a
// call code (KIT_SELECT, KIT_ACTIVATE, KIT_CURRENT, KIT_NOT_CURRENT). A dialog that needs
// itself in the call binds a lambda that holds it (Window::BindUserFunction).
using UserFunction = std::function<int(Object *object, Event &event, int callCode)>;
// A list's sort order: <0, 0, >0 as `existing` sorts before, with, after `added`.
using CompareFunction = std::function<int(Object *existing, Object *added)>;

// The classes a window definition may name.
enum class ObjectClass {
    Window,
    Border,
    Title,
    SystemButton,
    MinimizeButton,
    MaximizeButton,
    PullDownMenu, // the menu bar
    PullDownItem, // an entry of the menu bar; its children are the items of its menu
    PopUpMenu,    // a group of pop-up items
    PopUpItem,
    Button, // plain, check box or radio button (ButtonStyle)
    Icon,
    Prompt,
    TextField,     // one line
    MultiLineText, // several lines, read-only in this kit
    FormattedText, // edit and literal masks
    ComboBox,
    Group,
    VerticalList,
    ScrollBar,
    ToolBar,
    StatusBar,
    Gauge, // a bar with its percentage
};

// Object flags (Object::flags).
inline constexpr unsigned OF_NON_SELECTABLE = 0x0001; // can never become the current object
inline constexpr unsigned OF_VIEW_ONLY = 0x0002;      // text cannot be edited
inline constexpr unsigned OF_PASSWORD = 0x0004;       // text field shows '*' for each character
inline constexpr unsigned OF_SEND_MESSAGE = 0x0008;   // pressing puts an event with the value
inline constexpr unsigned OF_DEFAULT = 0x0010;        // the button Enter presses in a field
inline constexpr unsigned OF_MULTI_SELECT = 0x0020;   // a list where several entries are chosen
inline constexpr unsigned OF_SEPARATOR = 0x0040;      // a pop-up item that is only a line
inline constexpr unsigned OF_WIN1252 = 0x0080;        // field takes only Windows-1252 characters
inline constexpr unsigned OF_SORTED = 0x0100;         // list keeps its entries sorted

// The characters of a box: its lines and its four corners.
struct BoxChars {
    char32_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};
inline constexpr BoxChars SINGLE_BOX{U'─', U'│', U'┌', U'┐', U'└', U'┘'};
inline constexpr BoxChars DOUBLE_BOX{U'═', U'║', U'╔', U'╗', U'╚', U'╝'};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool Contains(int column, int row) const {
        return column >= left && column < left + width && row >= top && row < top + height;
    }
};

// Paints an object: absolute origin of the object, clipped to a rectangle of the screen.
class Painter {
  public:
    Painter(Display &display, int left, int top, Rect clip)
        : display_(display), left_(left), top_(top), clip_(clip) {}
    Painter At(int column, int row) const {
        return Painter(display_, left_ + column, top_ + row, clip_);
    }
    void Put(int column, int row, char32_t ch, Paint paint) const;
    // Text on one line; a '~' marks the next letter in `hot`. Returns the cells written.
    int Text(int column, int row, std::string_view utf8, Paint paint, Paint hot) const;
    int Text(int column, int row, std::u32string_view text, Paint paint) const;
    void Fill(int column, int row, int width, int height, char32_t ch, Paint paint) const;
    void Shade(int column, int row, int width, int height) const;
    // The outline of a box; what lies inside is left as it is.
    void Box(int column, int row, int width, int height, const BoxChars &chars, Paint paint) const;
    void Cursor(int column, int row) const;
    int Left() const { return left_; }
    int Top() const { return top_; }

  private:
    Display &display_;
    int left_;
    int top_;
    Rect clip_;
};

class Object {
  public:
    explicit Object(ObjectClass cls);
    virtual ~Object();
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    ObjectClass Class() const { return class_; }

    int number = 0;
    std::string name;
    unsigned flags = 0;
    int helpContext = 0;
    int value = 0;
    UserFunction userFunction = nullptr;
    std::string userFunctionName; // the name the window file gave, bound or not
    unsigned userFlags = 0;       // free for the program (a list's sort function may read it)
    Rect place;

    const std::string &Text() const { return text_; }
    virtual void SetText(std::string_view text);

    Object *Parent() const { return parent_; }
    // The top-level window, following the parent links (nullptr if not in a window).
    Window *TopWindow();
    const Window *TopWindow() const;

    // Children, in the order they were added. Add returns the added object.
    Object *Add(std::unique_ptr<Object> child);
    template <class T> T *Add(std::unique_ptr<T> child) {
        return static_cast<T *>(Add(std::unique_ptr<Object>(std::move(child))));
    }
    std::unique_ptr<Object> Subtract(Object *child);
    // Puts `by` in the place of `child` among the children (the Tab order and the drawing
    // order keep that place) and returns `child`, taken out; nullptr, with nothing
    // changed, when `child` is not a child or `by` is empty.
    std::unique_ptr<Object> Replace(Object *child, std::unique_ptr<Object> by);
    const std::vector<std::unique_ptr<Object>> &Children() const { return children_; }
    // Depth-first search of the descendants (not the object itself).
    Object *Find(int number) const;
    Object *Find(std::string_view name) const;

    bool IsEnabled() const { return enabled_; }
    void Enable(bool on) { enabled_ = on; }
    // Check mark, radio mark, chosen list entry.
    bool IsSelected() const { return selected_; }
    virtual void SetSelected(bool on) { selected_ = on; }
    // Whether the object can be the current object now.
    bool IsSelectable() const;
    bool IsCurrent() const;
    // Repaints the screen if the object's window is shown.
    void Redraw();

    // Calls the user function, if any; returns its result, or 0.
    int CallUser(Event &event, int callCode);
    // The ~-marked letter of the text, lower case (0: none).
    char32_t HotKey() const;
    // The place on the screen.
    Rect ScreenRect() const;

    // The kit's own behaviour, replaced by the classes below.
    virtual bool CanBeCurrent() const { return false; }
    virtual void Draw(const Painter &painter) const;
    // An event for this object while it is current (keys) or under the pointer (mouse).
    // Returns KIT_UNKNOWN when the object has no use for it.
    virtual int HandleEvent(Event &event);
    // Pressing: Enter or Space on it, a click, its hot key.
    virtual int Press(Event &cause);
    // Where the text cursor stands while the object is current (false: hidden).
    virtual bool CursorAt(Point &cell) const;
    // An entry was added to a list-like parent.
    virtual void ChildAdded(Object *) {}
    // A child was taken out (it still exists).
    virtual void ChildRemoved(Object *) {}
    // Drawn after every control of the window (an open drop-down list), from the
    // object's own origin.
    virtual void DrawOverlay(const Painter &) const {}
    // The object stopped being current.
    virtual void Leave() {}

  protected:
    std::string text_;

  private:
    ObjectClass class_;
    Object *parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    bool enabled_ = true;
    bool selected_ = false;

    friend class VerticalList;
};

// Maps an event to the kit's choosing codes: Enter, Space and a click give KIT_SELECT,
// a double click KIT_ACTIVATE; anything else its own code.
int MapToChoice(const Event &event);

} // namespace kit

#endif
