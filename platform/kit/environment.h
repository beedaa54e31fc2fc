// The program-wide references of the kit: each kit object enters itself here when it
// is built and leaves when it is destroyed, and every window reaches the others here.
#ifndef VELM_PLATFORM_KIT_ENVIRONMENT_H
#define VELM_PLATFORM_KIT_ENVIRONMENT_H

#include "platform/kit/event_codes.h"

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
// The mouse pointer image (POINTER_ARROW, POINTER_WAIT). A terminal has no pointer image
// of its own, so the kit only keeps the shape the program asked for.
void SetMousePointer(int image);
int MousePointer();

// Puts an event at the end of the queue, if there is an event manager.
bool PutEvent(int code, const char *text = nullptr);

} // namespace kit

#endif
