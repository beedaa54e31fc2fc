// The about window on "ABOUT_DIALOG": the window file gives its text and button; the
// program adds the program directory in use and the key file's full path, the file the
// exit question asks the user to keep a copy of. A path too long for one line goes on
// several, and the window grows to hold them, up to the size of the screen.
#ifndef VELM_APP_SHELL_ABOUT_DIALOG_H
#define VELM_APP_SHELL_ABOUT_DIALOG_H

#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/window.h"

class AboutDialog : public kit::Window {
  public:
    // programDirectory ends in '/'.
    explicit AboutDialog(const std::string &programDirectory);
};

// A path as a window shows it, in lines of at most `room` cells (at least one): a byte that
// is not UTF-8 or a control character shows as '?'. More than `maxLines` lines keep the
// first and the last ones, with "…" where the middle was.
std::vector<std::u32string> PathLines(std::string_view path, int room, int maxLines);

#endif
