// The window manager: shows, stacks and takes off windows, hands each event to the
// current (top) window, keeps other windows from input while a modal one is current,
// closes the current window on KIT_CLOSE and asks the exit hook on KIT_EXIT_ASK.
#ifndef VELM_PLATFORM_KIT_WINDOW_MANAGER_H
#define VELM_PLATFORM_KIT_WINDOW_MANAGER_H

#include "platform/kit/event.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class Display;
class EventManager;
class Window;

// Called on KIT_EXIT_ASK; returns KIT_EXIT to end the program or KIT_EXIT_ASK to go on.
using ExitHook = std::function<int()>;

class WindowManager {
  public:
    WindowManager(Display &display, EventManager &events, ExitHook exitHook = {});
    // Destroys the windows it owns.
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // Shows a window on top of the others and makes it current. The caller keeps a
    // window given by pointer; a window given by unique_ptr belongs to the manager,
    // which destroys it when it is taken off (unless WF_NO_DESTROY) or at the end.
    void Add(Window *window);
    void Add(std::unique_ptr<Window> window);
    // Takes a window off the screen. An owned window is destroyed once the event in
    // hand has been handled.
    void Subtract(Window *window);
    bool Holds(const Window *window) const;
    // Whether the manager owns the window (given to it by unique_ptr and not yet destroyed).
    bool Owns(const Window *window) const;
    // The top window, or nullptr.
    Window *Current() const;
    std::size_t Count() const { return stack_.size(); }

    // Handles one event and returns a code: KIT_EXIT when the program is to end (the
    // event KIT_EXIT, or the exit hook's answer), else what the window returned.
    int Event(kit::Event &event);

    // Places the window in the middle of the screen.
    void Centre(Window &window);
    // Closing this window (KIT_CLOSE, Esc, Alt+F4) asks through the exit hook instead.
    void SetScreenWindow(Window *window) { screenWindow_ = window; }
    // Paints every window into the display and flushes it.
    void Refresh();

  private:
    struct Entry {
        Window *window;
        std::unique_ptr<Window> owned;
    };
    int AskExit();
    void Remove(std::size_t index);
    void FitToScreen(Window &window);

    Display &display_;
    EventManager &events_;
    ExitHook exitHook_;
    std::vector<Entry> stack_;
    std::vector<std::unique_ptr<Window>> closed_; // destroyed after the event in hand
    std::vector<std::unique_ptr<Window>> kept_;   // owned, WF_NO_DESTROY: destroyed at the end
    Window *screenWindow_ = nullptr;
    int depth_ = 0;
};

} // namespace kit

#endif
