// The program-wide references of the kit: each kit object enters itself here when it
// is built and leaves when it is destroyed, and every window reaches the others here.
#ifndef VELM_PLATFORM_KIT_ENVIRONMENT_H
#define VELM_PLATFORM_KIT_ENVIRONMENT_H

namespace kit {

class Display;
class EventManager;
class WindowManager;
class Storage;
class ErrorSystem;
class HelpSystem;

struct Environment {
    Display *display = nullptr;
    EventManager *eventManager = nullptr;
    WindowManager *windowManager = nullptr;
    Storage *storage = nullptr; // the default storage
    ErrorSystem *errorSystem = nullptr;
    HelpSystem *helpSystem = nullptr;
};

Environment &Env();

// Beeps on the display, if there is one.
void Beep();
// Puts an event at the end of the queue, if there is an event manager.
bool PutEvent(int code, const char *text = nullptr);

} // namespace kit

#endif
