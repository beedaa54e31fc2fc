/*
 * Chooses the way into the program by the result of reading the key header: first password,
 * refusal or logon dialog. Either way in yields 1 only if the key file was not changed by another
 * program meanwhile.
 */
#include "app/shell/startup_logon.h"

#include "app/keys/configuration.h"
#include "app/keys/key_file_messages.h"
#include "app/keys/password_dialogs.h"
#include "app/shell/new_password_entry.h"
#include "app/shell/program.h"
#include "app/ui/message_window.h"

namespace {

std::int16_t RunFirstRun(Configuration &config) {
    if (!EnterNewPassword(config))
        return 0;
    // Without a written file the run must not go on, as the new password would exist in memory
    // only.
    if (config.SaveKeys() != 0) {
        // Another program may have made its key file while the password was typed here.
        MessageWindow failed("Fehler", "EXCLAMATION", MSGBTN_OK, "%s",
                             config.KeyFileChanged() ? KEY_FILE_CHANGED_TEXT
                                                     : FIRST_KEY_FILE_FAILED_TEXT);
        RunMessage(failed);
        return 0;
    }
    return 1;
}

} // namespace

std::int16_t RunStartupLogon(Configuration &config) {
    const int header = config.ReadKeyHeader();
    if (header == KEYFILE_MISSING)
        return RunFirstRun(config);
    // Kept apart from the missing file, since a first run here would try to save new keys where a
    // file already exists.
    if (header != 0) {
        MessageWindow unusable("Fehler", "EXCLAMATION", MSGBTN_OK, "%s", KEY_FILE_UNUSABLE_TEXT);
        RunMessage(unusable);
        return STARTUP_KEY_FILE_UNUSABLE;
    }
    // RunLogon reports through this variable; 0 stands unless it sets another value.
    std::int16_t loggedOn = 0;
    LogonDialog dialog(config);
    dialog.RunLogon(loggedOn);
    if (loggedOn && config.KeyFileChanged()) {
        // Another program set a new password between the start and the logon.
        MessageWindow changed("Fehler", "EXCLAMATION", MSGBTN_OK, "%s", KEY_FILE_CHANGED_TEXT);
        RunMessage(changed);
        return 0;
    }
    return loggedOn;
}
