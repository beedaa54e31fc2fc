// The controls of a window: frame parts, buttons, prompts, text fields, groups, bars and
// menus; lists and combo boxes have headers of their own, included here. Each draws itself
// in cells and handles the keys and clicks it is given while it is current.
#ifndef VELM_PLATFORM_KIT_CONTROLS_H
#define VELM_PLATFORM_KIT_CONTROLS_H

#include "platform/kit/combo_box.h"
#include "platform/kit/list.h"
#include "platform/kit/object.h"

#include <string>

namespace kit {

// Frame parts: the window draws them (frame, title in the top line, [■] at its left).
class Border : public Object {
  public:
    Border() : Object(ObjectClass::Border) {}
};
class Title : public Object {
  public:
    explicit Title(std::string_view text = {}) : Object(ObjectClass::Title) { SetText(text); }
};
class SystemButton : public Object {
  public:
    SystemButton() : Object(ObjectClass::SystemButton) {}
};
class SizeButton : public Object { // minimize and maximize: windows here do not resize
  public:
    explicit SizeButton(ObjectClass cls) : Object(cls) {}
};
// Icons are not drawn on a text-mode display.
class Icon : public Object {
  public:
    Icon() : Object(ObjectClass::Icon) { flags |= OF_NON_SELECTABLE; }
};

enum class ButtonStyle { Plain, CheckBox, Radio };

// A button: pressing toggles a check box, marks a radio button (and unmarks the others
// of its group), calls the user function with KIT_SELECT and, with OF_SEND_MESSAGE, puts
// an event whose code is the button's value. Space presses any button, Enter only a
// plain one (on a check box or radio button Enter is the window's: its default button).
// A plain button with OF_DEFAULT is drawn as the default while Enter would press it.
class Button : public Object {
  public:
    explicit Button(std::string_view label = {}, ButtonStyle style = ButtonStyle::Plain);
    ButtonStyle style;
    bool CanBeCurrent() const override { return true; }
    void Draw(const Painter &painter) const override;
    int HandleEvent(Event &event) override;
    int Press(Event &cause) override;
};

// Whether `object` is a radio button.
bool IsRadio(const Object *object);
// A radio button's group: the unbroken run of radio buttons among its parent's children
// that holds it, in order. The group is one Tab stop, and its buttons exclude each other.
std::vector<Button *> RadioGroup(const Button &radio);
// Marks `radio` and unmarks the others of its group, without calling anything.
void MarkRadio(Button &radio);

// Static text; its hot letter makes the next control current.
class Prompt : public Object {
  public:
    explicit Prompt(std::string_view text = {}) : Object(ObjectClass::Prompt) { SetText(text); }
    void Draw(const Painter &painter) const override;
};

// One line of text, at most maxLength characters. The text buffer is wiped whenever it
// changes and when the field goes, so a typed password leaves no copy behind.
class TextField : public Object {
  public:
    explicit TextField(int maxLength = 80);
    ~TextField() override;
    int maxLength;
    void SetText(std::string_view text) override;
    bool CanBeCurrent() const override { return true; }
    void Draw(const Painter &painter) const override;
    int HandleEvent(Event &event) override;
    bool CursorAt(Point &cell) const override;
    int Press(Event &) override { return KIT_UNKNOWN; }

  protected:
    explicit TextField(ObjectClass cls, int maxLength);
    void Store(std::u32string &&chars);
    // Replaces `erase` characters at `at` by `insert` (0: nothing) and moves the cursor.
    void Edit(std::size_t at, std::size_t erase, char32_t insert, std::size_t cursor);
    std::u32string chars_;
    std::size_t cursor_ = 0;
    std::size_t scroll_ = 0;
};

// A text field shown through masks: where editMask holds 'L' the literal mask's
// character stands, every other position takes the next character of the text.
class FormattedText : public TextField {
  public:
    FormattedText(std::string_view editMask, std::string_view literalMask);
    std::u32string editMask;
    std::u32string literalMask;
    void Draw(const Painter &painter) const override;
    int HandleEvent(Event &event) override;
    bool CursorAt(Point &cell) const override;
};

// Several lines ("\n" separates them, a "\r" is not shown); read-only.
class MultiLineText : public Object {
  public:
    MultiLineText() : Object(ObjectClass::MultiLineText) { flags |= OF_VIEW_ONLY; }
    bool CanBeCurrent() const override { return (flags & OF_NON_SELECTABLE) == 0; }
    void Draw(const Painter &painter) const override;
    int HandleEvent(Event &event) override;

  private:
    int top_ = 0;
};

// A framed box with a caption around controls.
class Group : public Object {
  public:
    explicit Group(std::string_view caption = {}) : Object(ObjectClass::Group) { SetText(caption); }
    void Draw(const Painter &painter) const override;
};

class ScrollBar : public Object {
  public:
    ScrollBar() : Object(ObjectClass::ScrollBar) { flags |= OF_NON_SELECTABLE; }
    void Draw(const Painter &painter) const override;
};

// Rows at the top (tool bar) or the bottom (status bar) of the window, holding controls.
class Bar : public Object {
  public:
    explicit Bar(ObjectClass cls) : Object(cls) {}
    void Draw(const Painter &painter) const override;
    // Fields that came without a width of their own span the bar, less a blank cell at
    // either end, at whatever width the bar has now.
    void SpanFields();

  private:
    std::vector<const Object *> spanning_;
};

// The menu bar. F10 (F9 and Alt alone too) or an Alt+letter opens one of its pull-down
// items; arrows move, Enter chooses (the item's user function gets KIT_SELECT; without one,
// an event with the item's value is put), Esc closes. The highlighted item's user function gets
// KIT_CURRENT and, when the highlight leaves it, KIT_NOT_CURRENT.
class PopUpItem;
class PullDownMenu : public Object {
  public:
    PullDownMenu() : Object(ObjectClass::PullDownMenu) {}
    void Draw(const Painter &painter) const override;
    int HandleEvent(Event &event) override;
    bool IsOpen() const { return open_ >= 0; }
    // Opens the pull-down item `index` (its first item highlighted).
    void Open(int index, Event &cause);
    void Close(Event &cause);
    bool OpenByHotKey(char32_t letter, Event &cause);
    std::vector<Object *> PullDownItems() const;
    std::vector<PopUpItem *> ItemsOf(int index) const;
    // The highlighted item of the open menu, or nullptr.
    PopUpItem *Highlighted() const;
    // Mouse: true when the click belonged to the menu.
    bool Click(int column, int row, Event &cause);

  private:
    void Highlight(int item, Event &cause);
    void Choose(Event &cause);
    Rect DropRect() const;
    int open_ = -1;
    int item_ = -1;
};

class PullDownItem : public Object {
  public:
    explicit PullDownItem(std::string_view text = {}) : Object(ObjectClass::PullDownItem) {
        SetText(text);
    }
};
class PopUpMenu : public Object {
  public:
    PopUpMenu() : Object(ObjectClass::PopUpMenu) {}
};
class PopUpItem : public Object {
  public:
    explicit PopUpItem(std::string_view text = {}) : Object(ObjectClass::PopUpItem) {
        SetText(text);
    }
};

} // namespace kit

#endif
