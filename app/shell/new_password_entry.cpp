#include "app/shell/new_password_entry.h"

#include <cstdint>

#include "app/keys/configuration.h"
#include "app/keys/password_dialogs.h"

namespace {

// A run that ended without an answer (0: the dialog went away, as when the terminal is
// gone) counts as a cancel, so that the entry cannot go round for ever.
bool Cancelled(int result) {
    return result == PASSWORD_CANCEL || result == 0;
}

} // namespace

bool EnterNewPassword(Configuration &config) {
    NewPasswordDialog dialog(config);
    std::int16_t taken = 0;
    for (;;) {
        if (Cancelled(dialog.RunNewPassword(0, taken)))
            return false;
        if (Cancelled(dialog.RunNewPassword(1, taken)))
            return false;
        if (taken != 0)
            return true;
    }
}
