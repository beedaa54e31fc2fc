// Entering a new password: the new-password dialog asks for it and for its confirmation,
// and starts again from the first entry while the two differ.
#ifndef VELM_APP_SHELL_NEW_PASSWORD_ENTRY_H
#define VELM_APP_SHELL_NEW_PASSWORD_ENTRY_H

class Configuration;

// True when both entries matched and the configuration took the new password; false
// when the user cancelled (or the dialog went away without an answer).
bool EnterNewPassword(Configuration &config);

#endif
