/*
 * Runs the modal password dialogs and reports each outcome through a flag as well as an event
 * code. RunLoop calls Exec, and HandleEvent passes an accept to the derived class's AcceptStep,
 * which sets the flag and says whether the run ends. A new password needs two runs on the same
 * object, step 0 and then step 1, because firstEntry carries the first entry from one to the
 * other.
 */
#include "app/keys/password_dialogs.h"

#include "app/keys/configuration.h"
#include "app/keys/password_text.h"
#include "app/ui/message_window.h"
#include "platform/kit/environment.h"
#include "platform/kit/window_manager.h"

#include <cstring>
#include <string>

namespace {

constexpr const char *kNewTitle = "VELM-Crypt Neu-Logon";
constexpr const char *kLogonTitle = "VELM-Crypt Logon";
constexpr const char *kWrongText = "Falsches Passwort !";
constexpr const char *kSixteenSpaces = "                ";
constexpr const char *kSeventeenSpaces = "                 ";

void ShowError(const char *text) {
    // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
    MessageWindow message("Fehler", "EXCLAMATION", MSGBTN_OK, "%s", text);
    RunMessage(message);
}

bool IsAccept(const kit::Event &e) {
    return e.code == PASSWORD_ACCEPT || e.IsKey(kit::KEY_ENTER) ||
           e.IsKey(kit::KeyF(4), kit::MOD_ALT);
}

} // namespace

PasswordDialog::PasswordDialog(Configuration &config_)
    : kit::Window(PASSWORD_DIALOG_NAME), config(config_) {
    windowFlags |= kit::WF_MODAL;
    if (kit::Env().windowManager)
        kit::Env().windowManager->Centre(*this);
}

PasswordDialog::~PasswordDialog() = default;

bool PasswordDialog::ReadPassword(std::string &out) const {
    const kit::Object *field = Find(PASSWORD_FIELD);
    return PasswordFromUtf8(field ? std::string_view(field->Text()) : std::string_view(), out);
}

void PasswordDialog::SetField(const char *text) {
    if (kit::Object *field = Find(PASSWORD_FIELD))
        field->SetText(text);
}

void PasswordDialog::FocusField() {
    SetCurrent(Find(PASSWORD_FIELD));
}

int PasswordDialog::RunLoop(std::int16_t &loggedOn) {
    loggedOn = 0;
    loggedOn_ = 0;
    if (!kit::Env().windowManager || !kit::Env().eventManager)
        return 0;
    kit::Beep();
    const int result = Exec();
    // AcceptStep writes to the member while Exec runs; the caller's flag takes it over here, after
    // the run.
    loggedOn = loggedOn_;
    // Taken off by other means, or the program is ending: no result, not logged on.
    if (result == kit::EXEC_CLOSED || result == kit::EXEC_EXIT) {
        loggedOn = 0;
        return 0;
    }
    return result;
}

int PasswordDialog::HandleEvent(kit::Event &event) {
    if (event.code == PASSWORD_CANCEL) {
        loggedOn_ = 0;
        EndModal(PASSWORD_CANCEL);
        return event.code;
    }
    if (!IsAccept(event))
        return kit::Window::HandleEvent(event);
    // An accept while the cancel button has the focus, such as Enter on it, counts as cancel.
    const kit::Object *current = Current();
    if (current && current->number == PASSWORD_CANCEL_BUTTON) {
        loggedOn_ = 0;
        EndModal(PASSWORD_CANCEL);
    } else if (AcceptStep(loggedOn_)) {
        // The run returns the ending event's own code even after a third wrong password, so
        // success shows in loggedOn, not in this code.
        EndModal(event.code);
    }
    return event.code;
}

NewPasswordDialog::NewPasswordDialog(Configuration &config_) : PasswordDialog(config_) {}

NewPasswordDialog::~NewPasswordDialog() = default;

int NewPasswordDialog::RunNewPassword(int step, std::int16_t &loggedOn) {
    loggedOn = 0;
    SetField("");
    FocusField();
    SetTitle(kNewTitle);
    step_ = step;
    kit::Object *prompt = Find(PASSWORD_PROMPT);
    if (step == 1) {
        if (prompt)
            prompt->SetText(CONFIRM_PASSWORD_PROMPT);
    } else {
        if (prompt)
            prompt->SetText(NEW_PASSWORD_PROMPT);
        SecureWipe(firstEntry.data(), firstEntry.size());
    }
    return RunLoop(loggedOn);
}

bool NewPasswordDialog::AcceptStep(std::int16_t &loggedOn) {
    return step_ == 1 ? ConfirmNewPassword(loggedOn) : EnterNewPassword(loggedOn);
}

bool NewPasswordDialog::EnterNewPassword(std::int16_t &loggedOn) {
    SecretString entry;
    // Text that does not fit Windows-1252 gets the same message as a short one; false keeps the
    // dialog open for another try.
    if (!ReadPassword(entry.str()) || entry.str().size() < PASSWORD_MIN_LENGTH) {
        ShowError(PASSWORD_TOO_SHORT_TEXT);
        SetField("");
        return false;
    }
    // Wiping first clears the rest of a longer earlier entry. At most 16 of the 17 bytes are then
    // filled, so a zero ends the text for the later strlen.
    SecureWipe(firstEntry.data(), firstEntry.size());
    std::memcpy(firstEntry.data(), entry.str().data(),
                std::min(entry.str().size(), PASSWORD_MAX_LENGTH));
    loggedOn = 1;
    return true;
}

bool NewPasswordDialog::ConfirmNewPassword(std::int16_t &loggedOn) {
    SecretString confirmation;
    const bool read = ReadPassword(confirmation.str());
    const char *first = reinterpret_cast<const char *>(firstEntry.data());
    // An empty first entry means no step 0 was accepted: there is nothing to confirm.
    if (read && first[0] != '\0' && confirmation.str() == first) {
        loggedOn = 1;
        config.SetPassword(std::string_view(first, std::strlen(first)));
        SecureWipe(firstEntry.data(), firstEntry.size());
        SetField(kSeventeenSpaces);
    } else {
        ShowError(PASSWORD_MISMATCH_TEXT);
        SetField("");
        FocusField();
        loggedOn = 0;
    }
    // A mismatch ends the run as well, with loggedOn 0 and firstEntry still in place.
    return true;
}

LogonDialog::LogonDialog(Configuration &config_) : PasswordDialog(config_) {}

LogonDialog::~LogonDialog() = default;

int LogonDialog::RunLogon(std::int16_t &loggedOn) {
    loggedOn = 0;
    SetTitle(kLogonTitle);
    return RunLoop(loggedOn);
}

bool LogonDialog::AcceptStep(std::int16_t &loggedOn) {
    return TryLogonPassword(loggedOn);
}

bool LogonDialog::TryLogonPassword(std::int16_t &loggedOn) {
    SecretString password;
    const bool read = ReadPassword(password.str());
    if (read && config.CheckPassword(password.str()) == 1) {
        loggedOn = 1;
        SetField(kSixteenSpaces);
        // CheckPassword has just put the unwrapped master key in place, and the key file's records
        // are encrypted under it, so loading must come second.
        config.LoadKeys();
        return true;
    }
    SetField("");
    ShowError(kWrongText);
    // Unreadable text counts as a wrong password too. RunLogon does not reset the count: the third
    // failure brings it to 3 and ends the run, and in a further run on this object one failure is
    // enough.
    ++attempts;
    if (attempts > 2) {
        loggedOn = 0;
        return true;
    }
    FocusField();
    return false;
}
