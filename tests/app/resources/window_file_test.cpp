// The window file speaks the registry's numbers: every control the program finds by
// number is there, every event the program handles from a button is sent by one, and no
// control sends a code outside its window's range.
#include "app/resources/window_names.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace kit;

namespace {

// What the program expects of one window in the window file. The test reads it in both directions:
// the listed controls and codes must be there, and codes that are sent must lie in the ranges.
struct WindowNumbers {
    const char *name;
    // With no range, the window's controls may send nothing but the close code.
    std::vector<CodeRange> ranges; // where the codes its controls send lie (besides -11)
    std::vector<int> controls;     // found by number
    std::vector<int> sent;         // sent by a control
};

// A new window needs a row here, since the test compares the number of rows with the program's
// list of window names. The three mode buttons of the key service have consecutive numbers, and
// the address controls of the hardware dialog are checked at both ends of their run, first and
// first + 3.
const WindowNumbers kWindows[] = {
    {MAIN_WINDOW_NAME,
     {MAIN_WINDOW_CODES},
     {},
     {CMD_ENCRYPT, CMD_DECRYPT, CMD_EXIT, CMD_CHANGE_PASSWORD, CMD_KEY_SERVICE, CMD_CARD_INIT,
      CMD_CARD_COPY, CMD_CARD_ERASE, CMD_CARD_LOAD_KEY, CMD_BOARD_SETTINGS, CMD_HELP, CMD_ABOUT}},
    {CRYPT_DIALOG_NAME,
     {CRYPT_CODES},
     {CRYPT_FILE_LIST, CRYPT_START_BUTTON, CRYPT_CHOSEN_LIST, CRYPT_DIRECTORY_LIST,
      CRYPT_KEY_CHOOSER, CRYPT_DRIVE_LIST, CRYPT_BOARD_BOX, CRYPT_LOG_BOX, CRYPT_SEAL_BOX},
     {CRYPT_ADD_SELECTED, CRYPT_ADD_ALL, CRYPT_REMOVE_SELECTED, CRYPT_REMOVE_ALL,
      CRYPT_TOGGLE_BOARD, CRYPT_TOGGLE_LOG, CRYPT_START, CRYPT_CLOSE, CRYPT_TOGGLE_SEAL,
      CRYPT_HELP}},
    {KEYSERVICE_DIALOG_NAME,
     {KEYSERVICE_CODES},
     {KEYSERVICE_DELETE_BUTTON, KEYSERVICE_KEY_LIST, KEYSERVICE_GENERATE_BUTTON,
      KEYSERVICE_MODE_BUTTON_FIRST, KEYSERVICE_MODE_BUTTON_FIRST + 1,
      KEYSERVICE_MODE_BUTTON_FIRST + 2, KEYSERVICE_NAME_FIELD},
     {KEYSERVICE_CREATE, KEYSERVICE_DELETE, KEYSERVICE_HELP, KEYSERVICE_CLOSE, KEYSERVICE_GENERATE,
      KEYSERVICE_MODE_PHRASE, KEYSERVICE_MODE_HEX, KEYSERVICE_MODE_GENERATED, KEYSERVICE_STORE_FILE,
      KEYSERVICE_STORE_CARD}},
    {PASSWORD_DIALOG_NAME,
     {PASSWORD_CODES},
     {PASSWORD_FIELD, PASSWORD_PROMPT, PASSWORD_CANCEL_BUTTON},
     {PASSWORD_ACCEPT, PASSWORD_CANCEL}},
    {PROGRESS_WINDOW_NAME, {}, {PROGRESS_PATH_FIELD, PROGRESS_GAUGE}, {}},
    {HARDWARE_DIALOG_NAME,
     {HARDWARE_CODES},
     {HW_NO_BOARD_CONTROL, HW_FIRST_ADDRESS_CONTROL, HW_FIRST_ADDRESS_CONTROL + 3},
     {HW_CHOOSE_NONE, HW_CHOOSE_200, HW_CHOOSE_220, HW_CHOOSE_300, HW_CHOOSE_320, HW_OK,
      HW_CANCEL}},
    {ABOUT_DIALOG_NAME, {}, {}, {}},
    {INFO_DIALOG_NAME, {}, {}, {}},
};

// Goes down through nested controls and gathers their codes. The value of the object passed in is
// left out, as only its children are looked at, and 0 means that a control sends nothing. The set
// lets several controls send the same code.
void CollectSent(const Object &o, std::set<int> &out) {
    for (const auto &c : o.Children()) {
        if (c->value != 0)
            out.insert(c->value);
        CollectSent(*c, out);
    }
}

} // namespace

TEST(WindowFile, EveryWindowSpeaksTheRegistrysNumbers) {
    KitRig kit;
    // Opened before the windows are built, because a Window is given only its name and takes its
    // contents from the window file.
    Storage storage(BuiltWindowFile(), ProgramWindowNames());
    ASSERT_EQ(storage.Error(), 0) << storage.ErrorText();
    ASSERT_EQ(std::size(kWindows), ProgramWindowNames().size()) << "every window is checked";
    for (const WindowNumbers &w : kWindows) {
        SCOPED_TRACE(w.name);
        Window window(w.name);
        // ASSERT rather than EXPECT: in a window that failed to load, every search below would
        // fail as well and bury the cause.
        ASSERT_EQ(window.LoadError(), 0);
        for (int number : w.controls)
            EXPECT_NE(window.Find(number), nullptr) << "control " << number;
        std::set<int> sent;
        CollectSent(window, sent);
        for (int code : w.sent)
            EXPECT_EQ(sent.count(code), 1u) << "nothing sends " << code;
        for (int code : sent) {
            // The close code is allowed in every window, so it starts as in range; any other code
            // must be held by at least one of the ranges.
            bool inRange = code == KIT_CLOSE;
            for (const CodeRange &r : w.ranges)
                inRange = inRange || r.Holds(code);
            EXPECT_TRUE(inRange) << "a control sends " << code << ", outside the window's range";
        }
    }
}
