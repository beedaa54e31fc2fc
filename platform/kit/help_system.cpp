#include "platform/kit/help_system.h"

#include "platform/kit/environment.h"
#include "platform/kit/storage.h"
#include "platform/kit/text_window.h"

namespace kit {

HelpSystem::HelpSystem(const Storage &storage, WindowManager &windows, int defaultTopic)
    : storage_(storage), windows_(windows), defaultTopic_(defaultTopic) {
    Env().helpSystem = this;
}

HelpSystem::~HelpSystem() {
    if (Env().helpSystem == this)
        Env().helpSystem = nullptr;
}

void HelpSystem::DisplayHelp(int topic) {
    // F1 in a help window asks for help on help: there is none beyond what is shown.
    if (showing_)
        return;
    showing_ = true;
    Show(topic);
    showing_ = false;
}

void HelpSystem::Show(int topic) {
    const HelpTopic *t = storage_.Topic(topic);
    if (!t)
        t = storage_.Topic(defaultTopic_);
    if (!t) {
        RunTextWindow(windows_, "Hilfe", "Zu diesem Thema gibt es keine Hilfe.");
        return;
    }
    RunTextWindow(windows_, t->title.empty() ? "Hilfe" : t->title, t->text);
}

} // namespace kit
