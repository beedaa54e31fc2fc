// Every number the window kit speaks: event kinds, the kit's logical codes, raw codes,
// key codes, modifier bits and the storage's error codes. The kit's codes lie below
// 10000; the program's own event codes start at 10000 and never meet them.
#ifndef VELM_PLATFORM_KIT_EVENT_CODES_H
#define VELM_PLATFORM_KIT_EVENT_CODES_H

namespace kit {

// Kinds of raw input, named after the input devices (keyboard 10, mouse 30).
inline constexpr int E_KEY = 10;   // a keystroke: Event::key, Event::modifiers
inline constexpr int E_MOUSE = 30; // a mouse click: Event::position, Event::rawCode

// Logical codes the program relies on.
inline constexpr int KIT_EXIT = 1000;       // end the program at once
inline constexpr int KIT_SELECT = 1002;     // an object was chosen (click, Space, Enter)
inline constexpr int KIT_HELP = 1009;       // the help key
inline constexpr int KIT_EXIT_ASK = 1011;   // end the program after asking (exit hook)
inline constexpr int KIT_ACTIVATE = 1012;   // double click, or Enter on an entry
inline constexpr int KIT_CLOSE = -11;       // take the current window off the screen
inline constexpr int KIT_NOT_CURRENT = -13; // user-function call: the object stopped being current
inline constexpr int KIT_CURRENT = -204;    // user-function call: the object became current

// Codes of the kit's own handling.
inline constexpr int KIT_UNKNOWN = -1;    // a handler did not use the event
inline constexpr int KIT_NONE = 0;        // an empty event record
inline constexpr int KIT_REDISPLAY = -17; // the screen changed size: lay out and redraw

// Raw codes that qualify a logical event.
inline constexpr int RAW_EXIT_KEY = 1091;  // KIT_EXIT from the end-program keystroke (Ctrl+C)
inline constexpr int RAW_HANGUP = 1092;    // KIT_EXIT because the input has ended for good
inline constexpr int RAW_CLICK = 1;        // E_MOUSE: single click
inline constexpr int RAW_DOUBLE_CLICK = 2; // E_MOUSE: double click
inline constexpr int RAW_WHEEL_UP = 3;     // E_MOUSE: the wheel turned away from the user
inline constexpr int RAW_WHEEL_DOWN = 4;   // E_MOUSE: the wheel turned towards the user

// Key codes of E_KEY events: a character is its Unicode value; these are the rest.
inline constexpr char32_t KEY_BACKSPACE = 8;
inline constexpr char32_t KEY_TAB = 9;
inline constexpr char32_t KEY_ENTER = 13;
inline constexpr char32_t KEY_ESC = 27;
inline constexpr char32_t KEY_CTRL_C = 3;
inline constexpr char32_t KEY_SPECIAL = 0x110000; // above every Unicode character
inline constexpr char32_t KEY_UP = KEY_SPECIAL + 1;
inline constexpr char32_t KEY_DOWN = KEY_SPECIAL + 2;
inline constexpr char32_t KEY_LEFT = KEY_SPECIAL + 3;
inline constexpr char32_t KEY_RIGHT = KEY_SPECIAL + 4;
inline constexpr char32_t KEY_HOME = KEY_SPECIAL + 5;
inline constexpr char32_t KEY_END = KEY_SPECIAL + 6;
inline constexpr char32_t KEY_PGUP = KEY_SPECIAL + 7;
inline constexpr char32_t KEY_PGDN = KEY_SPECIAL + 8;
inline constexpr char32_t KEY_INSERT = KEY_SPECIAL + 9;
inline constexpr char32_t KEY_DELETE = KEY_SPECIAL + 10;
inline constexpr char32_t KEY_BACKTAB = KEY_SPECIAL + 11; // Shift+Tab
inline constexpr char32_t KEY_ALT = KEY_SPECIAL + 12;     // Alt pressed and let go alone
inline constexpr char32_t KEY_F0 = KEY_SPECIAL + 0x100;   // KEY_F0 + n is function key n
inline constexpr char32_t KeyF(int n) {
    return KEY_F0 + static_cast<char32_t>(n);
}

// Modifier bits of E_KEY events.
inline constexpr int MOD_SHIFT = 0x1;
inline constexpr int MOD_CTRL = 0x2;
inline constexpr int MOD_ALT = 0x4;

// Mouse pointer images.
inline constexpr int POINTER_ARROW = -1200;
inline constexpr int POINTER_WAIT = -1202; // the hourglass

// Errors of the storage (0: none).
inline constexpr int STORAGE_E_OPEN = -1;       // the file cannot be opened or read
inline constexpr int STORAGE_E_FORMAT = -2;     // the file is not a well-formed window file
inline constexpr int STORAGE_E_INCOMPLETE = -3; // a window the program needs is missing
inline constexpr int STORAGE_E_NOT_FOUND = -4;  // no definition of the name asked for

} // namespace kit

#endif
