// A modal window with a title, some lines of text and one button that closes it; the
// help system and the error system show their texts in it. Internal to the kit.
#ifndef VELM_PLATFORM_KIT_TEXT_WINDOW_H
#define VELM_PLATFORM_KIT_TEXT_WINDOW_H

#include <string_view>

namespace kit {

class WindowManager;

// Shows the window and handles events until it is closed.
void RunTextWindow(WindowManager &windows, std::string_view title, std::string_view text);

} // namespace kit

#endif
