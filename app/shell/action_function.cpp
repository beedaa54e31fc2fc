/*
 * Turns the choice of a menu item into a queued event and hands all other codes on to the status
 * line.
 */
#include "app/shell/action_function.h"

#include "app/shell/status_line.h"
#include "platform/kit/environment.h"
#include "platform/kit/event_codes.h"
#include "platform/kit/object.h"
#include "platform/kit/storage.h"

int ActionFunction(kit::Object *item, kit::Event &event, int code) {
    if (code == kit::KIT_SELECT) {
        // Without an item nothing is queued, and the result is still 0.
        if (item)
            kit::PutEvent(item->value);
        return 0;
    }
    return StatusLineFunction(item, event, code);
}

void RegisterMainWindowFunctions() {
    kit::RegisterUserFunction("ActionFunction", ActionFunction);
}
