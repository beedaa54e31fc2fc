/*
 * Gives the kit one shared table of its objects, plus calls that do nothing while the object they
 * need is absent.
 */
#include "platform/kit/environment.h"

#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"

namespace kit {

Environment &Env() {
    static Environment environment;
    return environment;
}

void Beep() {
    if (Env().display)
        Env().display->Beep();
}

namespace {
int gPointer = POINTER_ARROW;
} // namespace

void SetMousePointer(int image) {
    gPointer = image;
}

int MousePointer() {
    return gPointer;
}

bool PutEvent(int code, const char *text) {
    if (!Env().eventManager)
        return false;
    // A null text becomes an empty payload, since std::string must not be built from null.
    return Env().eventManager->Put(Event(code, text ? std::string(text) : std::string()));
}

} // namespace kit
