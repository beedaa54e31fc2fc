// A user function for tests that records each call as "text:code", and a way to run a
// scripted input through the window manager.
#ifndef VELM_TESTS_PLATFORM_KIT_USER_CALLS_H
#define VELM_TESTS_PLATFORM_KIT_USER_CALLS_H

#include "platform/kit/object.h"
#include "tests/platform/kit/kit_rig.h"

#include <string>
#include <vector>

inline std::vector<std::string> calls;

inline int Record(kit::Object *o, kit::Event &, int code) {
    calls.push_back(o->Text() + ":" + std::to_string(code));
    return 0;
}

// Handles every scripted input, then brings the screen up to date.
inline void Drain(KitRig &kit) {
    kit::Event e;
    while (kit.display.Remaining() > 0) {
        kit.events.Get(e);
        kit.windows.Event(e);
    }
    kit.windows.Refresh();
}

#endif
