// The menu items' user function, bound by the name "ActionFunction" in the window file:
// choosing an item puts its command in the event queue; moving over items updates the
// status line.
#ifndef VELM_APP_SHELL_ACTION_FUNCTION_H
#define VELM_APP_SHELL_ACTION_FUNCTION_H

namespace kit {
class Object;
struct Event;
} // namespace kit

// KIT_SELECT: puts an event with the item's value (its command) at the end of the queue.
// Every other code goes to the status line. Always 0.
int ActionFunction(kit::Object *item, kit::Event &event, int code);

// Enters ActionFunction in the table of user functions the window file may name.
void RegisterMainWindowFunctions();

#endif
