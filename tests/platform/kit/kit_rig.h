// A window kit on the headless display for tests: display, event manager and window
// manager, built and torn down in the order the program uses, plus temp-file helpers.
#ifndef VELM_TESTS_PLATFORM_KIT_KIT_RIG_H
#define VELM_TESTS_PLATFORM_KIT_KIT_RIG_H

#include "platform/kit/event_manager.h"
#include "platform/kit/headless_display.h"
#include "platform/kit/window_manager.h"
#include "tests/platform/dos/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

struct KitRig {
    explicit KitRig(kit::ExitHook hook = {}, int columns = 80, int lines = 25)
        : display(columns, lines), events(display), windows(display, events, std::move(hook)) {}
    kit::HeadlessDisplay display;
    kit::EventManager events;
    kit::WindowManager windows;

    // Runs the main event loop until a handler returns KIT_EXIT; returns the events handled.
    int RunUntilExit(int limit = 10000) {
        int n = 0;
        kit::Event e;
        do {
            events.Get(e);
            ++n;
        } while (windows.Event(e) != kit::KIT_EXIT && n < limit);
        return n;
    }
};

// The window file as built into the program directory.
inline std::string BuiltWindowFile() {
    return std::string(VELM_BIN_DIR) + "/VELMWIN.DAT";
}

#endif
