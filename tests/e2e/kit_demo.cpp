// A small program on the terminal display for the end-to-end tests of the kit: it shows a
// message window or runs a password dialog from the VELMWIN.DAT beside it and reports the
// outcome as its exit status. It is a test program and never part of the program directory.
//   kit_demo message   - the exit question; status 0 for Ja, 1 for Nein, 2 without answer
//   kit_demo password  - new password, steps 0 and 1; status 0 when set, 1 otherwise
//   kit_demo logon     - logon on RODURADA.KEY; status 0 when logged on, 1 otherwise
#include "app/keys/configuration.h"
#include "app/keys/password_dialogs.h"
#include "app/resources/window_names.h"
#include "app/ui/message_window.h"
#include "platform/dos/program_directory.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/terminal_display.h"
#include "platform/kit/window_manager.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc != 2)
        return 64;
    const std::string dir = dos::ProgramDirectory();
    auto display = kit::TerminalDisplay::Open();
    if (!display)
        return 65;
    int status = 2;
    {
        kit::EventManager events(*display);
        kit::WindowManager windows(*display, events);
        kit::Storage storage(dir + kWindowFileName, ProgramWindowNames());
        if (storage.Error() != 0) {
            status = 66;
        } else if (std::strcmp(argv[1], "message") == 0) {
            MessageWindow question("Programmende", "HAND", MSGBTN_YES | MSGBTN_NO, "%s",
                                   "Achten Sie darauf, daß die Datei \"RODURADA.KEY\"\r\n"
                                   "nicht zerstört oder gelöscht wird.\r\n\r\n"
                                   "Wollen Sie das Programm wirklich verlassen ?\r\n");
            const int answer = RunMessage(question);
            status = answer == MSGANS_YES ? 0 : answer == MSGANS_NO ? 1 : 2;
        } else if (std::strcmp(argv[1], "password") == 0) {
            Configuration config(dir);
            NewPasswordDialog dialog(config);
            std::int16_t flag = 0;
            status = 1;
            while (dialog.RunNewPassword(0, flag) > 0 && flag &&
                   dialog.RunNewPassword(1, flag) > 0) {
                if (flag) {
                    status = config.SaveKeys() == 0 ? 0 : 1;
                    break;
                }
            }
        } else if (std::strcmp(argv[1], "logon") == 0) {
            Configuration config(dir);
            std::int16_t flag = 0;
            if (config.ReadKeyHeader() == 0) {
                LogonDialog dialog(config);
                dialog.RunLogon(flag);
            }
            status = flag ? 0 : 1;
        }
    }
    display.reset();
    return status;
}
