/*
 * Lets the user choose a board address and applies it on OK. The radio events only change
 * selectedAddress, so cancelling leaves the configuration as it was. OK goes to TakeChoice, which
 * starts the board through StartBoard and then saves the address. Closing is requested by posting
 * an event.
 */
#include "app/hardware/board_settings_dialog.h"

#include "app/hardware/board_messages.h"
#include "app/hardware/board_settings_file.h"
#include "app/hardware/board_startup.h"
#include "app/keys/configuration.h"
#include "app/keys/key_file_messages.h"
#include "app/ui/message_window.h"
#include "platform/kit/controls.h"
#include "platform/kit/environment.h"
#include "platform/kit/window_manager.h"

BoardSettingsDialog::BoardSettingsDialog(Configuration &config_)
    : kit::Window(HARDWARE_DIALOG_NAME), config(config_), selectedAddress(config_.boardAddress) {
    windowFlags |= kit::WF_MODAL;
    if (kit::Env().windowManager)
        kit::Env().windowManager->Centre(*this);
    // 0x300 has index 2 in BOARD_ADDRESSES, so it marks the control two after the first. Address 0
    // marks none here.
    for (std::size_t i = 0; i < BOARD_ADDRESSES.size(); ++i)
        if (selectedAddress != 0 && BOARD_ADDRESSES[i] == selectedAddress)
            if (kit::Object *choice = Find(HW_FIRST_ADDRESS_CONTROL + static_cast<int>(i));
                kit::IsRadio(choice))
                kit::MarkRadio(static_cast<kit::Button &>(*choice));
}

BoardSettingsDialog::~BoardSettingsDialog() = default;

int BoardSettingsDialog::HandleEvent(kit::Event &event) {
    switch (event.code) {
    case HW_CHOOSE_NONE:
        selectedAddress = 0;
        return event.code;
    case HW_CHOOSE_200:
    case HW_CHOOSE_220:
    case HW_CHOOSE_300:
    case HW_CHOOSE_320:
        // The four codes must be consecutive and in the order of BOARD_ADDRESSES, since their
        // distance from HW_CHOOSE_200 is the index.
        selectedAddress = BOARD_ADDRESSES[static_cast<std::size_t>(event.code - HW_CHOOSE_200)];
        return event.code;
    case HW_CANCEL:
        kit::PutEvent(kit::KIT_CLOSE);
        return event.code;
    case HW_OK:
        TakeChoice();
        return event.code;
    default:
        return kit::Window::HandleEvent(event);
    }
}

void BoardSettingsDialog::TakeChoice() {
    // Started before saving, so that only an address that worked reaches the file.
    const std::uint16_t result = StartBoard(config, selectedAddress);
    if (result == 0) {
        const std::int16_t saved =
            SaveBoardSettings(config, MakeBoardSettingsRecord(selectedAddress));
        if (saved != 0) {
            MessageWindow notSaved("Fehler", "EXCLAMATION", MSGBTN_OK, "%s",
                                   saved == BOARD_SETTINGS_CHANGED ? SETTINGS_FILE_CHANGED_TEXT
                                                                   : BOARD_SETTINGS_NOT_SAVED_TEXT);
            RunMessage(notSaved);
        }
        // A failed save still closes the dialog: the choice is already in effect for this session.
        kit::PutEvent(kit::KIT_CLOSE);
        return;
    }
    // With no board chosen a nonzero result is not reported; StartBoard has already zeroed
    // boardInUse and boardAddress.
    if (selectedAddress == 0) {
        kit::PutEvent(kit::KIT_CLOSE);
        return;
    }
    MessageWindow failed("Fehler", nullptr, MSGBTN_OK, "%s", BoardResultText(result));
    RunMessage(failed);
}
