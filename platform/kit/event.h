// The event record: what every input device, button and program command puts in the
// queue. A record is a plain value; copying it copies its text payload.
#ifndef VELM_PLATFORM_KIT_EVENT_H
#define VELM_PLATFORM_KIT_EVENT_H

#include "platform/kit/event_codes.h"

#include <string>

namespace kit {

struct Point {
    int column = -1;
    int row = -1;
};

struct Event {
    int code = KIT_NONE; // logical code, or E_KEY / E_MOUSE for raw input
    int rawCode = 0;     // what produced the event (RAW_*, or the key of a mapped keystroke)
    char32_t key = 0;    // E_KEY: the character or KEY_* code
    int modifiers = 0;   // E_KEY: MOD_* bits
    Point position;      // E_MOUSE: the screen cell
    std::string text;    // payload of program events (a name, a path)

    Event() = default;
    explicit Event(int code_, std::string text_ = {}) : code(code_), text(std::move(text_)) {}

    static Event Key(char32_t key, int modifiers = 0) {
        Event e(E_KEY);
        e.key = key;
        e.modifiers = modifiers;
        return e;
    }
    static Event Mouse(int column, int row, int raw = RAW_CLICK) {
        Event e(E_MOUSE);
        e.position = {column, row};
        e.rawCode = raw;
        return e;
    }
    bool IsKey(char32_t k, int mods = 0) const {
        return code == E_KEY && key == k && modifiers == mods;
    }
};

} // namespace kit

#endif
