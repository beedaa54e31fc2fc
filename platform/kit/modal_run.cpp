// Window::Exec and EndModal: the one nested event loop every dialog runs in.
#include "platform/kit/environment.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"

namespace kit {

namespace {

bool Holds(const Object &tree, const Object *object) {
    for (const auto &c : tree.Children())
        if (c.get() == object || Holds(*c, object))
            return true;
    return false;
}

// Keeps the window that was current before a modal run, and its current object, and
// makes them current again when the run ends, as far as they are still there.
class CurrentKeeper {
  public:
    explicit CurrentKeeper(WindowManager &windows)
        : windows_(windows), window_(windows.Current()),
          object_(window_ ? window_->Current() : nullptr) {}
    ~CurrentKeeper() {
        if (!window_ || !windows_.Holds(window_))
            return;
        if (windows_.Current() != window_)
            windows_.Add(window_);
        if (object_ && window_->Current() != object_ && Holds(*window_, object_))
            window_->SetCurrent(object_);
    }
    CurrentKeeper(const CurrentKeeper &) = delete;
    CurrentKeeper &operator=(const CurrentKeeper &) = delete;

  private:
    WindowManager &windows_;
    Window *window_;
    Object *object_;
};

// The run's flag, cleared however the run ends.
class RunningFlag {
  public:
    explicit RunningFlag(bool &flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

  private:
    bool &flag_;
};

} // namespace

int Window::Exec() {
    WindowManager *windows = Env().windowManager;
    EventManager *events = Env().eventManager;
    // A window the manager owns could be destroyed while it runs.
    if (!windows || !events || running_ || windows->Owns(this))
        return EXEC_CLOSED;
    CurrentKeeper keeper(*windows);
    RunningFlag running(running_);
    ended_ = false;
    modalResult_ = 0;
    windowFlags |= WF_MODAL;
    windows->Add(this);
    bool exiting = false;
    while (!ended_ && !exiting && windows->Holds(this)) {
        Event event;
        events->Get(event);
        if (windows->Event(event) == KIT_EXIT) {
            // Ending the program is the business of the loops outside.
            if (event.code != KIT_EXIT || event.rawCode != RAW_HANGUP)
                events->Put(event.code == KIT_EXIT ? event : Event(KIT_EXIT));
            exiting = true;
        }
    }
    windows->Subtract(this);
    return exiting ? EXEC_EXIT : ended_ ? modalResult_ : EXEC_CLOSED;
}

void Window::EndModal(int result) {
    modalResult_ = result;
    ended_ = true;
}

} // namespace kit
