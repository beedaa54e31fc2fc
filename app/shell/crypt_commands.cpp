/*
 * Runs the crypt dialog and the key service as local objects that live until their Exec returns,
 * both working on the caller's Configuration.
 */
#include "app/shell/crypt_commands.h"

#include "app/filecrypt/crypt_dialog.h"
#include "app/keys/configuration.h"
#include "app/keys/key_service_dialog.h"
#include "app/shell/commands.h"
#include "app/shell/crypt_configuration.h"
#include "app/ui/message_window.h"

int CryptCommand(Configuration &config, int code) {
    if (config.KeyCount() <= 0) {
        MessageWindow noKeys("Fehler", "HAND", MSGBTN_OK, "%s", NO_KEYS_TEXT);
        RunMessage(noKeys);
        return code;
    }
    // Declared before the dialog that uses it, so it is destroyed after it.
    CryptConfiguration view(config);
    CryptDialog dialog(code == CMD_ENCRYPT ? 1 : 0, view);
    dialog.Exec();
    return code;
}

int KeyServiceCommand(Configuration &config, int code) {
    KeyServiceDialog dialog(config);
    dialog.Exec();
    return code;
}
