// The kit window: a framed, titled, shadowed object holding controls, with one current
// object, keyboard and mouse handling, and a menu bar. Program windows derive from it,
// add a constructor and replace HandleEvent, passing on what they do not handle.
#ifndef VELM_PLATFORM_KIT_WINDOW_H
#define VELM_PLATFORM_KIT_WINDOW_H

#include "platform/kit/object.h"

#include <string_view>

namespace kit {

// Window flags (Window::windowFlags).
inline constexpr unsigned WF_FULL_SCREEN = 0x0001; // sized to the whole screen, no shadow
inline constexpr unsigned WF_NO_SIZE = 0x0002;     // not resizable
inline constexpr unsigned WF_DIALOG = 0x0004;      // dialog frame
inline constexpr unsigned WF_NO_MOVE = 0x0008;     // cannot be moved
inline constexpr unsigned WF_NO_DESTROY = 0x0010;  // the window manager never destroys it
inline constexpr unsigned WF_MODAL = 0x0100;       // while current, no other window takes input

// What Exec returns when no EndModal ended the run.
inline constexpr int EXEC_CLOSED = KIT_CLOSE; // taken off: -11, Esc, Alt+F4, the system button
inline constexpr int EXEC_EXIT = KIT_EXIT;    // the program is to end (see Exec)

class PullDownMenu;

class Window : public Object {
  public:
    // An empty window; the caller adds its children.
    Window();
    // The window defined under `name` in the default storage. LoadError() tells whether
    // that worked; a window that failed to load is empty but usable.
    explicit Window(std::string_view definitionName);
    ~Window() override;

    unsigned windowFlags = 0;
    bool IsModal() const { return (windowFlags & WF_MODAL) != 0; }
    int LoadError() const { return loadError_; }
    void SetLoadError(int code) { loadError_ = code; }

    // The title bar's text (the Title child; the window's own text if there is none).
    void SetTitle(std::string_view text);
    std::string Title() const;

    // Gives every descendant whose definition names the user function `name` the
    // function `function` instead (a lambda that holds the dialog); returns how many.
    int BindUserFunction(std::string_view name, const UserFunction &function);

    // The modal run: shows the window on top, modal, and handles events until EndModal
    // is called (Exec returns its result), the window is taken off (EXEC_CLOSED), or the
    // program is to end (EXEC_EXIT; the exit event is put back in the queue for the
    // loops outside, unless the input has ended for good). The window manager's current
    // window and that window's current object are restored afterwards. The caller keeps
    // the window: one the window manager owns, or one already running, returns
    // EXEC_CLOSED at once.
    int Exec();
    // Ends the run of Exec after the event in hand, with `result`.
    void EndModal(int result);
    bool InModalRun() const { return running_; }

    // The current object (a descendant), or nullptr.
    Object *Current() const { return current_; }
    // Makes `object` current: its predecessor's user function is called with
    // KIT_NOT_CURRENT, its own with KIT_CURRENT. False if it cannot be current.
    bool SetCurrent(Object *object, Event *cause = nullptr);
    // Clears the current object if it lies in `subtree` (which is leaving the window).
    void ForgetObject(const Object *subtree);
    // Where the focus enters first: the first Tab stop, in definition order.
    Object *FirstSelectable() const;
    // The button Enter presses wherever the focus is, except on another plain button or
    // in a list: the first selectable plain button with OF_DEFAULT, or nullptr.
    Object *DefaultButton() const;
    // Whether Enter would press the default button now.
    bool EnterPressesDefault() const;

    // Whether Centre() placed the window (the manager centres it again on resize).
    bool centred = false;

    int HandleEvent(Event &event) override;
    void Draw(const Painter &painter) const override;
    bool CursorAt(Point &cell) const override;

    // Called by the window manager when the window is shown and taken off.
    virtual void Shown();
    virtual void TakenOff();

    // Places the menu, tool and status bars along the frame.
    void Layout();
    bool HasBorder() const;

    // The menu bar, if the window has one.
    PullDownMenu *MenuBar() const;

  private:
    int HandleKey(Event &event);
    int HandleMouse(Event &event);
    bool MoveCurrent(int step);
    bool MoveInRadioGroup(int step, Event &cause);
    bool PressHotKey(char32_t letter, Event &event);
    Object *ObjectAt(int column, int row) const;
    void CollectSelectable(const Object &from, std::vector<Object *> &out) const;

    Object *current_ = nullptr;
    int loadError_ = 0;
    bool running_ = false;
    bool ended_ = false;
    int modalResult_ = 0;
};

} // namespace kit

#endif
