#include "app/shell/status_line.h"

#include "platform/kit/event_codes.h"
#include "platform/kit/object.h"
#include "platform/kit/window.h"

const char *StatusLineFor(int helpContext) {
    for (const HelpLine &line : HELP_LINES) {
        if (line.helpContext == 0)
            break;
        if (line.helpContext == helpContext)
            return line.text;
    }
    return DEFAULT_STATUS_LINE;
}

int StatusLineFunction(kit::Object *item, kit::Event &, int code) {
    if (code != kit::KIT_CURRENT && code != kit::KIT_NOT_CURRENT)
        return 0;
    if (!item)
        return 0;
    kit::Window *top = item->TopWindow();
    if (!top)
        return 0;
    kit::Object *status = top->Find(STATUS_BAR_TEXT_NAME);
    if (!status)
        return 0;
    // Drawn with the next screen update, so that a move from item to item, which leaves
    // one and enters the next, writes the line once.
    status->SetText(code == kit::KIT_CURRENT ? StatusLineFor(item->helpContext)
                                             : DEFAULT_STATUS_LINE);
    return 0;
}
