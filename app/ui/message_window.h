// Message windows: the one way the program shows a message, a warning, a question or an
// error. A window is built from a title, an icon name, a set of buttons and a printf-style
// format; RunMessage shows it modally and returns the answer code of the button pressed.
#ifndef VELM_APP_UI_MESSAGE_WINDOW_H
#define VELM_APP_UI_MESSAGE_WINDOW_H

#include "app/resources/message_codes.h"
#include "platform/kit/window.h"

#include <cstdint>
#include <string>

// Button set bits: each adds one button, labelled as shown.
inline constexpr std::uint16_t MSGBTN_OK = 0x01;     // "~OK"
inline constexpr std::uint16_t MSGBTN_YES = 0x02;    // "~Ja"
inline constexpr std::uint16_t MSGBTN_NO = 0x04;     // "~Nein"
inline constexpr std::uint16_t MSGBTN_CANCEL = 0x08; // "~Abbruch"
inline constexpr std::uint16_t MSGBTN_QUIT = 0x10;   // "~Beenden"
inline constexpr std::uint16_t MSGBTN_RETRY = 0x20;  // "~Wiederholen"

class MessageWindow : public kit::Window {
  public:
    // icon: "EXCLAMATION", "HAND", "ASTERISK" or nullptr; the text-mode display shows no
    // icon and leaves no room for one. Lines of the message end in "\r\n" or "\n". The
    // message is kept whole, whatever its length (a long path is not cut).
    MessageWindow(const char *title, const char *icon, std::uint16_t buttons, const char *format,
                  ...) __attribute__((format(printf, 5, 6)));
    ~MessageWindow() override;

    // The message as formatted.
    const char *Message() const { return message_.c_str(); }
    // Whether `code` is the answer of one of the window's buttons.
    bool IsAnswer(int code) const;
    // An answer of one of its buttons ends the modal run with that answer.
    int HandleEvent(kit::Event &event) override;

  private:
    std::string message_;
    std::uint16_t buttons_;
};

// Beeps, shows the window modally until one of its buttons is pressed, takes it off
// again and returns the button's answer code; 0 when the window went away without one
// (closed, or the program is ending). A window may be run again.
int RunMessage(MessageWindow &window);

#endif
