// The board settings dialog on "HARDWARE_DIALOG": the user picks one of the four board
// addresses or no board. OK starts the board at once and saves the address when it
// started; a board that does not start keeps the dialog open with its message.
#ifndef VELM_APP_HARDWARE_BOARD_SETTINGS_DIALOG_H
#define VELM_APP_HARDWARE_BOARD_SETTINGS_DIALOG_H

#include <cstdint>

#include "app/resources/hardware_dialog_codes.h"
#include "platform/kit/window.h"

class Configuration;

class BoardSettingsDialog : public kit::Window {
  public:
    // Loads the dialog, modal, with the choice of the board address in use marked.
    explicit BoardSettingsDialog(Configuration &config);
    ~BoardSettingsDialog() override;

    int HandleEvent(kit::Event &event) override;

    // The address picked so far; 0 means no board.
    std::uint16_t SelectedAddress() const { return selectedAddress; }

  private:
    void TakeChoice();

    Configuration &config;
    std::uint16_t selectedAddress;
};

#endif
