// The two password dialogs, both on the window definition "PASSWORD_DIALOG": the
// new-password dialog takes a new password twice and hands it to SetPassword; the logon
// dialog checks the password (three attempts) and loads the key table. Each run returns
// the event code that ended it and sets the caller's logged-on flag.
#ifndef VELM_APP_KEYS_PASSWORD_DIALOGS_H
#define VELM_APP_KEYS_PASSWORD_DIALOGS_H

#include "app/resources/password_dialog_codes.h"
#include "platform/kit/window.h"
#include "shared/wipe.h"

#include <cstdint>

class Configuration;

// What both dialogs share: the window, the configuration and the handling of accept and
// cancel during the modal run.
class PasswordDialog : public kit::Window {
  public:
    ~PasswordDialog() override;

    // Cancel, and the accepts: 11000, Enter, Alt+F4 (which does not close the dialog).
    int HandleEvent(kit::Event &event) override;

  protected:
    explicit PasswordDialog(Configuration &config);
    // Beeps, shows the dialog and runs until an accept step ends it, it is cancelled, or
    // it is taken off by other means (result 0).
    int RunLoop(std::int16_t &loggedOn);
    // The run's own accept step: true ends the loop.
    virtual bool AcceptStep(std::int16_t &loggedOn) = 0;
    // The field's text as the upper-cased Windows-1252 password; false if it has none.
    bool ReadPassword(std::string &out) const;
    void SetField(const char *text);
    void FocusField();

    Configuration &config;

  private:
    std::int16_t loggedOn_ = 0;
};

class NewPasswordDialog : public PasswordDialog {
  public:
    explicit NewPasswordDialog(Configuration &config);
    ~NewPasswordDialog() override;

    // Step 0 asks for the new password, step 1 for its confirmation.
    int RunNewPassword(int step, std::int16_t &loggedOn);

  private:
    bool AcceptStep(std::int16_t &loggedOn) override;
    bool EnterNewPassword(std::int16_t &loggedOn);
    bool ConfirmNewPassword(std::int16_t &loggedOn);

    int step_ = 0;
    SecretBytes<17> firstEntry; // up to 16 characters and a zero; upper case once stored
};

class LogonDialog : public PasswordDialog {
  public:
    explicit LogonDialog(Configuration &config);
    ~LogonDialog() override;

    int RunLogon(std::int16_t &loggedOn);
    std::int16_t Attempts() const { return attempts; }

  private:
    bool AcceptStep(std::int16_t &loggedOn) override;
    bool TryLogonPassword(std::int16_t &loggedOn);

    std::int16_t attempts = 0; // wrong passwords in this dialog
};

#endif
