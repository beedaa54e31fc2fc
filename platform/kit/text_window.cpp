/*
 * Shows a text in a modal dialogue with a title and an OK button. The text is measured first,
 * because the places of the window, the body and the button all follow from its line count and
 * widest line.
 */
#include "platform/kit/text_window.h"

#include "platform/kit/controls.h"
#include "platform/kit/display.h"
#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"

#include <algorithm>

namespace kit {

void RunTextWindow(WindowManager &windows, std::string_view title, std::string_view text) {
    Display *display = Env().display;
    // Without a display or an event manager the call returns with nothing shown.
    if (!Env().eventManager || !display)
        return;
    int lines = 1;
    int widest = 0;
    int width = 0;
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U'\n') {
            ++lines;
            width = 0;
        } else if (c != U'\r') {
            widest = std::max(widest, ++width);
        }
    }
    // On 25 rows a text of 40 lines shows 19, which makes the window 24 rows high.
    const int shown = std::clamp(lines, 1, display->Lines() - 6);
    const int w = std::clamp(widest + 4, 20, std::max(20, display->Columns() - 2));

    Window window;
    window.windowFlags = WF_MODAL | WF_DIALOG | WF_NO_SIZE;
    window.place = {0, 0, w, shown + 5};
    window.Add(std::make_unique<Border>());
    window.Add(std::make_unique<SystemButton>());
    window.Add(std::make_unique<Title>(title));
    auto body = std::make_unique<MultiLineText>();
    body->place = {2, 1, w - 4, shown};
    body->SetText(text);
    // A text that fits needs no scrolling keys, so the body is left out of selection.
    if (lines <= shown)
        body->flags |= OF_NON_SELECTABLE;
    window.Add(std::move(body));
    auto close = std::make_unique<Button>("~OK");
    close->place = {(w - 12) / 2, shown + 3, 12, 1};
    close->value = KIT_CLOSE;
    close->flags |= OF_SEND_MESSAGE | OF_DEFAULT;
    // `close` is empty after the move, so the pointer Add returns is kept for SetCurrent.
    Object *button = window.Add(std::move(close));
    windows.Centre(window);
    window.SetCurrent(button);
    window.Exec();
}

} // namespace kit
