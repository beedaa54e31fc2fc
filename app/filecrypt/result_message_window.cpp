// ShowResultMessage: the message window of a result code with the file's path.
#include "app/filecrypt/crypt_batch.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/result_messages.h"
#include "app/filecrypt/screen_path.h"
#include "app/ui/message_window.h"
#include "platform/kit/display.h"
#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"

namespace {

// Rows of a message window besides its text: frame, blank, buttons, frame.
constexpr int kWindowRowsBesideText = 4;
// Columns of a message window besides its text: frame and a blank on each side.
constexpr int kWindowColumnsBesideText = 4;

int LinesOf(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The path as the window shows it: whole wherever the screen has room for its lines,
// else shortened at its start ("…/briefe/anna.txt"), so that the buttons stay on the
// screen and the file's name stays in view.
std::string FittedPath(std::string_view message, const std::string &path) {
    const std::string shown = ScreenPath(path);
    const kit::Display *display = kit::Env().display;
    if (display == nullptr)
        return shown;
    const int width = std::max(1, display->Columns() - kWindowColumnsBesideText);
    const int rows = display->Lines() - kWindowRowsBesideText - LinesOf(message);
    const int room = std::max(1, rows) * width;
    if (static_cast<int>(kit::DecodeUtf8(shown).size()) <= room)
        return shown;
    return kit::EncodeUtf8(kit::ShortenAtStart(shown, room));
}

} // namespace

int ShowResultMessage(int code, const std::string &path) {
    if (code == CRYPT_LOG_ERROR) {
        MessageWindow window("Fehler", "EXCLAMATION", MSGBTN_OK, "%s", ResultMessageText(code));
        return RunMessage(window);
    }
    const std::string message = ResultMessage(code);
    const std::string shown = FittedPath(message, path);
    MessageWindow window("Fehler", "EXCLAMATION", MSGBTN_OK | MSGBTN_CANCEL, "%s\r\n%s",
                         message.c_str(), shown.c_str());
    return RunMessage(window);
}
