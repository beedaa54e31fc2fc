// A file's path as a window shows it: every control character (a newline or a tab in a
// file name) as '?', so that a name cannot break the screen's lines.
#ifndef VELM_APP_FILECRYPT_SCREEN_PATH_H
#define VELM_APP_FILECRYPT_SCREEN_PATH_H

#include <string>
#include <string_view>

// The UTF-8 path with its C0 and C1 control characters and DEL replaced by '?'.
std::string ScreenPath(std::string_view path);

#endif
