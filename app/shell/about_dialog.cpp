/*
 * Fits two paths of unknown length into a window whose layout is fixed by the window file. The
 * constructor first widens the window for the longer path, then wraps each path with PathLines to
 * the final width, moves the controls below it down and adds the extra lines to the height. Width
 * must be settled before wrapping, and the buttons are centred last.
 */
#include "app/shell/about_dialog.h"

#include <algorithm>

#include "app/keys/key_file_store.h"
#include "app/resources/main_window_codes.h"
#include "platform/kit/controls.h"
#include "platform/kit/display.h"
#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"

namespace {

constexpr int kRightMargin = 3; // two blanks and the frame

// Each replacement is one character for one, so the length stays what the width and line sums
// count on. A newline inside a path would otherwise add a line that the window's height does not
// include.
std::u32string ShownPath(std::string_view path) {
    std::u32string out = kit::DecodeUtf8(path);
    for (char32_t &c : out)
        if (c < U' ' || c == U'\x7f' || (c >= U'\x80' && c < U'\xa0') || c == U'\xfffd')
            c = U'?';
    return out;
}

// Moves every child below `row` down by `rows`.
void ShiftBelow(kit::Window &w, int row, int rows) {
    for (const auto &c : w.Children())
        if (c->place.top > row)
            c->place.top += rows;
}

} // namespace

std::vector<std::u32string> PathLines(std::string_view path, int room, int maxLines) {
    const std::u32string text = ShownPath(path);
    room = std::max(room, 1);
    maxLines = std::max(maxLines, 1);
    std::vector<std::u32string> lines;
    for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(room))
        lines.push_back(text.substr(at, static_cast<std::size_t>(room)));
    // An empty path still yields one empty line, so callers can take size() - 1 as the extra
    // lines.
    if (lines.empty())
        lines.emplace_back();
    if (static_cast<int>(lines.size()) <= maxLines)
        return lines;
    // The head and the tail, the end of the head given up for the mark.
    const std::size_t head = static_cast<std::size_t>(maxLines) / 2 + maxLines % 2;
    const std::size_t tailLines = static_cast<std::size_t>(maxLines) - head;
    // Counted back from the end, so the tail lines are full. With 100 characters, room 20 and
    // maxLines 3, head is 2 and tailStart 80: shown are 0-19, 20-38 with the mark, and 80-99. It
    // cannot go below zero, as the text is longer than maxLines * room here.
    const std::size_t tailStart = text.size() - tailLines * static_cast<std::size_t>(room);
    std::vector<std::u32string> out(lines.begin(), lines.begin() + static_cast<long>(head));
    out.back().back() = U'…';
    for (std::size_t at = tailStart; at < text.size(); at += static_cast<std::size_t>(room))
        out.push_back(text.substr(at, static_cast<std::size_t>(room)));
    return out;
}

AboutDialog::AboutDialog(const std::string &programDirectory) : kit::Window(ABOUT_DIALOG_NAME) {
    kit::Object *directory = Find(ABOUT_DIRECTORY_NAME);
    kit::Object *keyFile = Find(ABOUT_KEY_FILE_NAME);
    if (!directory || !keyFile)
        return;
    const kit::Display *display = kit::Env().display;
    const int screenColumns = display ? display->Columns() : kit::MIN_SCREEN_COLUMNS;
    const int screenLines = display ? display->Lines() : kit::MIN_SCREEN_LINES;
    const std::string paths[] = {programDirectory, programDirectory + KEY_FILE_NAME};
    kit::Object *prompts[] = {directory, keyFile};

    // As wide as the longer path needs, up to the screen (less the shadow).
    const int widest = screenColumns - 2;
    for (int i = 0; i < 2; ++i) {
        const int need =
            prompts[i]->place.left + static_cast<int>(ShownPath(paths[i]).size()) + kRightMargin;
        // The width never shrinks; the inner max keeps the upper bound from falling below the
        // lower one, which std::clamp requires, when the window is already wider than the screen
        // allows.
        place.width = std::clamp(need, place.width, std::max(place.width, widest));
    }
    // What is left of the screen's height goes to the paths, half to each.
    const int spare = std::max(0, screenLines - 1 - place.height);
    // With 25 screen lines and a height of 15, spare is 9 and each path may take 1 + 4 lines.
    for (int i = 0; i < 2; ++i) {
        const int room = place.width - prompts[i]->place.left - kRightMargin;
        const auto lines = PathLines(paths[i], room, 1 + spare / 2);
        std::u32string text;
        for (const std::u32string &line : lines)
            text.append(text.empty() ? U"" : U"\n").append(line);
        prompts[i]->SetText(kit::EncodeUtf8(text));
        const int extra = static_cast<int>(lines.size()) - 1;
        // Only rows strictly below move, so the path's own row stays. A second path below the
        // first is moved here before its own turn reads its top.
        ShiftBelow(*this, prompts[i]->place.top, extra);
        place.height += extra;
    }
    for (const auto &c : Children())
        if (c->Class() == kit::ObjectClass::Button)
            c->place.left = (place.width - c->place.width) / 2;
}
