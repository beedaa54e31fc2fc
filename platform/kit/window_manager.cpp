/*
 * Keeps the shown windows in a stack whose last entry is the current one, and routes events to
 * them. Keys go to the top window, mouse events to the topmost window under the pointer. An owned
 * window removed during an event waits in closed_ until the outermost Event call ends, which
 * depth_ counts. Add and Remove repaint the whole screen, but Event itself does not call Refresh,
 * so changes inside a window need one from elsewhere.
 */
#include "platform/kit/window_manager.h"

#include "platform/kit/display.h"
#include "platform/kit/environment.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window.h"

#include <algorithm>

namespace kit {

WindowManager::WindowManager(Display &display, EventManager &events, ExitHook exitHook)
    : display_(display), events_(events), exitHook_(std::move(exitHook)) {
    Env().windowManager = this;
}

// Each entry leaves the stack before TakenOff runs and the window is destroyed, so the window's
// destructor does not find itself held and call Subtract. Windows in kept_ go last, with the
// members.
WindowManager::~WindowManager() {
    closed_.clear();
    while (!stack_.empty()) {
        Entry e = std::move(stack_.back());
        stack_.pop_back();
        e.window->TakenOff();
    }
    if (Env().windowManager == this)
        Env().windowManager = nullptr;
}

bool WindowManager::Holds(const Window *window) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [window](const Entry &e) { return e.window == window; });
}

// A window in closed_ or kept_ is off the screen but still owned.
bool WindowManager::Owns(const Window *window) const {
    const auto is = [window](const std::unique_ptr<Window> &w) { return w.get() == window; };
    return std::any_of(stack_.begin(), stack_.end(),
                       [window](const Entry &e) { return e.owned.get() == window; }) ||
           std::any_of(closed_.begin(), closed_.end(), is) ||
           std::any_of(kept_.begin(), kept_.end(), is);
}

Window *WindowManager::Current() const {
    return stack_.empty() ? nullptr : stack_.back().window;
}

// Full screen takes precedence over centring; a window with neither keeps its place. Layout comes
// last because the bars depend on the final size.
void WindowManager::FitToScreen(Window &w) {
    if (w.windowFlags & WF_FULL_SCREEN)
        w.place = {0, 0, display_.Columns(), display_.Lines()};
    else if (w.centred)
        Centre(w);
    w.Layout();
}

void WindowManager::Add(Window *window) {
    if (!window)
        return;
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [window](const Entry &e) { return e.window == window; });
    if (it != stack_.end()) {
        // The whole entry moves, so a window already owned stays owned. Raising it does not call
        // Shown again.
        Entry e = std::move(*it);
        stack_.erase(it);
        stack_.push_back(std::move(e));
    } else {
        stack_.push_back(Entry{window, nullptr});
        FitToScreen(*window);
        window->Shown();
    }
    Refresh();
}

void WindowManager::Add(std::unique_ptr<Window> window) {
    Window *raw = window.get();
    if (!raw)
        return;
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [raw](const Entry &e) { return e.window == raw; });
    if (it != stack_.end()) {
        // The window was already shown by plain pointer: the manager now becomes its owner, and
        // the call below only raises it.
        it->owned = std::move(window);
        Add(raw);
        return;
    }
    stack_.push_back(Entry{raw, std::move(window)});
    FitToScreen(*raw);
    raw->Shown();
    Refresh();
}

// The entry is taken out before TakenOff, so Holds is already false while that runs. Outside any
// event, an owned window without WF_NO_DESTROY is destroyed when e goes out of scope, after the
// repaint.
void WindowManager::Remove(std::size_t index) {
    Entry e = std::move(stack_[index]);
    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(index));
    if (screenWindow_ == e.window)
        screenWindow_ = nullptr;
    e.window->TakenOff();
    if (e.owned) {
        if (e.owned->windowFlags & WF_NO_DESTROY)
            kept_.push_back(std::move(e.owned));
        else if (depth_ > 0)
            closed_.push_back(std::move(e.owned)); // its handler may still be running
    }
    Refresh();
}

void WindowManager::Subtract(Window *window) {
    for (std::size_t i = stack_.size(); i-- > 0;)
        if (stack_[i].window == window) {
            Remove(i);
            return;
        }
}

// A 40-column window on 80 columns starts at 20; one larger than the screen starts at 0. Setting
// centred makes FitToScreen repeat this after a resize.
void WindowManager::Centre(Window &w) {
    w.place.left = std::max(0, (display_.Columns() - w.place.width) / 2);
    w.place.top = std::max(0, (display_.Lines() - w.place.height) / 2);
    w.centred = true;
}

// A modal window on top refuses the exit without the hook being asked. With no hook the program
// may end.
int WindowManager::AskExit() {
    if (Window *top = Current(); top && top->IsModal())
        return KIT_EXIT_ASK;
    return exitHook_ ? exitHook_() : KIT_EXIT;
}

int WindowManager::Event(kit::Event &event) {
    ++depth_;
    int result = KIT_UNKNOWN;
    Window *top = Current();
    switch (event.code) {
    case KIT_EXIT:
        if (event.rawCode == RAW_HANGUP) {
            // After a hangup nobody can answer, so all windows are taken off from the top down
            // without asking.
            while (!stack_.empty())
                Remove(stack_.size() - 1);
            result = KIT_EXIT;
        } else if (event.rawCode == RAW_EXIT_KEY) {
            result = AskExit();
        } else {
            result = KIT_EXIT;
        }
        break;
    case KIT_EXIT_ASK:
        result = AskExit();
        break;
    case KIT_CLOSE:
        if (top && top == screenWindow_)
            result = AskExit();
        else if (top) {
            Subtract(top);
            result = KIT_CLOSE;
        }
        break;
    case KIT_REDISPLAY:
        for (Entry &e : stack_)
            FitToScreen(*e.window);
        result = KIT_REDISPLAY;
        break;
    case E_MOUSE: {
        Window *hit = nullptr;
        // Searches from the top, so the window the user sees at that cell is the one found.
        for (std::size_t i = stack_.size(); i-- > 0 && !hit;)
            if (stack_[i].window->ScreenRect().Contains(event.position.column, event.position.row))
                hit = stack_[i].window;
        if (!hit)
            break;
        // A click on a window further back raises it and is then handled there too, unless a modal
        // window is on top.
        if (hit != top) {
            if (top && top->IsModal()) {
                display_.Beep();
                break;
            }
            Add(hit);
        }
        result = hit->HandleEvent(event);
        break;
    }
    default:
        if (top)
            result = top->HandleEvent(event);
        break;
    }
    // Only the outermost call destroys the waiting windows; in a nested call, a handler further
    // out may still be running in one of them.
    if (--depth_ == 0)
        closed_.clear();
    return result;
}

void WindowManager::Refresh() {
    if (display_.TooSmall()) {
        display_.ShowTooSmall();
        display_.Flush();
        return;
    }
    display_.Clear(Paint::Desktop);
    display_.SetCursor(0, 0, false);
    const Rect screen{0, 0, display_.Columns(), display_.Lines()};
    // Bottom to top, so higher windows cover lower ones; the current window alone may show the
    // cursor.
    for (Entry &e : stack_) {
        e.window->Layout();
        e.window->Draw(Painter(display_, e.window->place.left, e.window->place.top, screen));
    }
    if (Window *top = Current()) {
        Point cell;
        if (top->CursorAt(cell))
            display_.SetCursor(cell.column, cell.row, true);
    }
    display_.Flush();
}

} // namespace kit
