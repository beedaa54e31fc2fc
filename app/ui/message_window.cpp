#include "app/ui/message_window.h"

#include "platform/kit/controls.h"
#include "platform/kit/display.h"
#include "platform/kit/environment.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/text_cells.h"
#include "platform/kit/window_manager.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct ButtonKind {
    std::uint16_t bit;
    const char *label;
    int answer;
};

// Left to right on the screen; not the order of the bits.
constexpr ButtonKind kButtons[] = {
    {MSGBTN_OK, "~OK", MSGANS_OK},
    {MSGBTN_YES, "~Ja", MSGANS_YES},
    {MSGBTN_NO, "~Nein", MSGANS_NO},
    {MSGBTN_RETRY, "~Wiederholen", MSGANS_RETRY},
    {MSGBTN_CANCEL, "~Abbruch", MSGANS_CANCEL},
    {MSGBTN_QUIT, "~Beenden", MSGANS_QUIT},
};

// Buttons are 12 cells wide and 14 apart, unless a label of the set needs more: every
// label keeps a blank on each side inside the marks, [ Wiederholen ] as ► Wiederholen ◄.
constexpr int kButtonWidth = 12;
constexpr int kButtonGap = 2;

int ButtonWidth(std::uint16_t buttons) {
    int width = kButtonWidth;
    for (const ButtonKind &kind : kButtons)
        if (buttons & kind.bit)
            width = std::max(width, static_cast<int>(kit::ParseLabel(kind.label).text.size()) + 4);
    return width;
}

// The message's lines as the screen shows them: split at "\n", without the "\r", and
// cut where a line would not fit between the window's margins on the screen.
std::vector<std::u32string> ScreenLines(const char *message, int widest) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : kit::DecodeUtf8(message)) {
        if (c == U'\n') {
            lines.emplace_back();
        } else if (c != U'\r') {
            if (static_cast<int>(lines.back().size()) >= widest)
                lines.emplace_back();
            lines.back().push_back(c);
        }
    }
    return lines;
}

} // namespace

MessageWindow::MessageWindow(const char *title, const char *icon, std::uint16_t buttons,
                             const char *format, ...)
    : buttons_(buttons) {
    (void)icon; // a text-mode display draws no icons
    windowFlags = kit::WF_DIALOG | kit::WF_MODAL | kit::WF_NO_SIZE | kit::WF_NO_DESTROY;
    place = {0, 0, 0, 0};

    if (format) {
        va_list args, again;
        va_start(args, format);
        va_copy(again, args);
        const int length = std::vsnprintf(nullptr, 0, format, args);
        if (length > 0) {
            message_.resize(static_cast<std::size_t>(length) + 1);
            std::vsnprintf(message_.data(), message_.size(), format, again);
            message_.resize(static_cast<std::size_t>(length));
        }
        va_end(again);
        va_end(args);
    }

    const kit::Display *display = kit::Env().display;
    const int screenColumns = display ? display->Columns() : 80;
    const int screenLines = display ? display->Lines() : 25;

    const std::vector<std::u32string> lines =
        ScreenLines(message_.c_str(), std::max(1, screenColumns - 4));
    int largest = 0;
    for (const std::u32string &line : lines)
        largest = std::max(largest, static_cast<int>(line.size()));
    const int lineCount = static_cast<int>(lines.size());
    const int textHeight = lineCount; // text mode: one cell a line
    const int buttonCount = std::popcount(buttons);
    const int iconRoom = 0; // text mode: no icon, no room for one
    const int buttonWidth = ButtonWidth(buttons);
    const int buttonStep = buttonWidth + kButtonGap;

    int width = largest + iconRoom + 4;
    if (width < buttonStep * buttonCount + 1)
        width = buttonStep * buttonCount + 1;
    int height = textHeight + 5;
    if (textHeight > 1)
        height -= 1;
    place.left = (screenColumns - width) / 2;
    place.top = (screenLines - height) / 2;
    place.width = width;
    place.height = height;
    centred = true; // placed in the middle again when the screen changes size

    Add(std::make_unique<kit::Border>());
    Add(std::make_unique<kit::SystemButton>());
    Add(std::make_unique<kit::Title>(title ? title : ""));
    auto text = std::make_unique<kit::MultiLineText>();
    std::u32string shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            shown.push_back(U'\n');
        shown += lines[i];
    }
    text->SetText(kit::EncodeUtf8(shown));
    text->place = {iconRoom + 2, 1, largest, textHeight};
    text->flags |= kit::OF_VIEW_ONLY | kit::OF_NON_SELECTABLE;
    Add(std::move(text));

    int column = (width - buttonStep * buttonCount) / 2 + 1;
    for (const ButtonKind &kind : kButtons) {
        if (!(buttons & kind.bit))
            continue;
        auto button = std::make_unique<kit::Button>(kind.label);
        button->place = {column, height - 2, buttonWidth, 1};
        button->value = kind.answer;
        button->flags |= kit::OF_SEND_MESSAGE;
        Add(std::move(button));
        column += buttonStep;
    }
}

MessageWindow::~MessageWindow() = default;

bool MessageWindow::IsAnswer(int code) const {
    for (const ButtonKind &kind : kButtons)
        if (kind.answer == code)
            return (buttons_ & kind.bit) != 0;
    return false;
}

int MessageWindow::HandleEvent(kit::Event &event) {
    if (IsAnswer(event.code)) {
        EndModal(event.code);
        return event.code;
    }
    return kit::Window::HandleEvent(event);
}

int RunMessage(MessageWindow &window) {
    if (!kit::Env().windowManager || !kit::Env().eventManager)
        return 0;
    kit::Beep();
    const int answer = window.Exec();
    return window.IsAnswer(answer) ? answer : 0;
}
