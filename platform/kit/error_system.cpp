/*
 * Registers itself in Env() and reports input faults by sound or window.
 */
#include "platform/kit/error_system.h"

#include "platform/kit/environment.h"
#include "platform/kit/text_window.h"

namespace kit {

ErrorSystem::ErrorSystem(WindowManager &windows) : windows_(windows) {
    Env().errorSystem = this;
}

ErrorSystem::~ErrorSystem() {
    if (Env().errorSystem == this)
        Env().errorSystem = nullptr;
}

void ErrorSystem::Beep() {
    // Unqualified, the name would find this member and recurse without end.
    kit::Beep();
}

void ErrorSystem::ReportError(std::string_view text) {
    // Sounds before the modal window holds up the call.
    kit::Beep();
    RunTextWindow(windows_, "Fehler", text);
}

} // namespace kit
