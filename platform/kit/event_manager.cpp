#include "platform/kit/event_manager.h"

#include "platform/kit/display.h"
#include "platform/kit/environment.h"
#include "platform/kit/window_manager.h"

namespace kit {

EventManager::EventManager(Display &display, std::size_t queueSize)
    : display_(display), capacity_(queueSize) {
    Env().eventManager = this;
}

EventManager::~EventManager() {
    if (Env().eventManager == this)
        Env().eventManager = nullptr;
}

void MapKeystroke(Event &event) {
    if (event.code != E_KEY)
        return;
    if (event.key == KeyF(1) && event.modifiers == 0) {
        event.code = KIT_HELP;
        event.rawCode = E_KEY;
    } else if (event.key == KEY_CTRL_C && (event.modifiers & ~MOD_CTRL) == 0) {
        event.code = KIT_EXIT;
        event.rawCode = RAW_EXIT_KEY;
    }
}

int EventManager::Get(Event &event, bool wait) {
    event = Event();
    if (!queue_.empty()) {
        event = std::move(queue_.front());
        queue_.pop_front();
        return 0;
    }
    if (!ended_) {
        // The screen is brought up to date whenever the program waits for the user.
        if (Env().windowManager)
            Env().windowManager->Refresh();
        Input in = display_.ReadInput(event, wait);
        // On a screen too small for the windows, keys and clicks have nothing to act on.
        while (in == Input::Event && display_.TooSmall() &&
               (event.code == E_KEY || event.code == E_MOUSE))
            in = display_.ReadInput(event, wait);
        if (in == Input::None) {
            event = Event();
            return -1;
        }
        if (in == Input::Event) {
            MapKeystroke(event);
            return 0;
        }
        ended_ = true;
        // Something the display ran (a script step) may have queued events first.
        if (!queue_.empty()) {
            event = std::move(queue_.front());
            queue_.pop_front();
            return 0;
        }
    }
    event = Event(KIT_EXIT);
    event.rawCode = RAW_HANGUP;
    return 0;
}

bool EventManager::Put(const Event &event) {
    if (queue_.size() >= capacity_)
        return false;
    queue_.push_back(event);
    return true;
}

} // namespace kit
