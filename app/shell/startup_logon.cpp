#include "app/shell/startup_logon.h"

#include "app/keys/configuration.h"
#include "app/keys/password_dialogs.h"
#include "app/ui/message_window.h"
#include "app/shell/new_password_entry.h"
#include "app/shell/program.h"

namespace {

std::int16_t RunFirstRun(Configuration &config) {
    if (!EnterNewPassword(config))
        return 0;
    if (config.SaveKeys() != 0) {
        MessageWindow failed("Fehler", "EXCLAMATION", MSGBTN_OK, "%s", FIRST_KEY_FILE_FAILED_TEXT);
        RunMessage(failed);
        return 0;
    }
    return 1;
}

} // namespace

std::int16_t RunStartupLogon(Configuration &config) {
    if (config.ReadKeyHeader() == -1)
        return RunFirstRun(config);
    std::int16_t loggedOn = 0;
    LogonDialog dialog(config);
    dialog.RunLogon(loggedOn);
    return loggedOn;
}
