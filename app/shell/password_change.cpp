#include "app/shell/password_change.h"

#include <cstdint>

#include "app/keys/configuration.h"
#include "app/keys/key_file_messages.h"
#include "app/keys/password_dialogs.h"
#include "app/shell/new_password_entry.h"
#include "app/ui/message_window.h"
#include "platform/kit/environment.h"
#include "platform/kit/event_codes.h"

namespace {

void ShowError(const char *text) {
    MessageWindow message("Fehler", "EXCLAMATION", MSGBTN_OK, "%s", text);
    RunMessage(message);
}

// Writes the key file under the new password, asking to retry while it fails. True once
// it is written; false when the user gave up or another program changed the file (which
// is said: a retry cannot help then).
bool SaveWithRetry(Configuration &config) {
    if (config.SaveKeys() == 0)
        return true;
    if (config.KeyFileChanged()) {
        ShowError(KEY_FILE_CHANGED_TEXT);
        return false;
    }
    MessageWindow retry("Fehler", "EXCLAMATION", MSGBTN_RETRY | MSGBTN_CANCEL, "%s",
                        KEY_FILE_WRITE_FAILED_TEXT);
    while (RunMessage(retry) == MSGANS_RETRY) {
        if (config.SaveKeys() == 0)
            return true;
        if (config.KeyFileChanged()) {
            ShowError(KEY_FILE_CHANGED_TEXT);
            return false;
        }
    }
    ShowError(PASSWORD_NOT_CHANGED_TEXT);
    return false;
}

} // namespace

void ChangePassword(Configuration &config) {
    std::int16_t loggedOn = 0;
    LogonDialog logon(config);
    const int result = logon.RunLogon(loggedOn);
    // Closing the dialog (Esc) gives no answer at all: that is a cancel, not a failed
    // logon (when the terminal has gone, the main loop ends the program anyway).
    if (result == PASSWORD_CANCEL || result == 0)
        return;
    if (loggedOn == 0) {
        MessageWindow end("Programmende", "HAND", MSGBTN_OK, "%s", TOO_MANY_ATTEMPTS_TEXT);
        RunMessage(end);
        kit::PutEvent(kit::KIT_EXIT);
        return;
    }
    // The logon read the key file again: another program may have changed it meanwhile.
    if (config.KeyFileChanged()) {
        ShowError(KEY_FILE_CHANGED_TEXT);
        return;
    }
    if (config.KeyFileDamaged()) {
        ShowError(KEY_FILE_DAMAGED_TEXT);
        return;
    }
    if (!EnterNewPassword(config))
        return;
    if (!SaveWithRetry(config))
        config.UndoPasswordChange();
}
