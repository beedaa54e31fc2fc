// The board settings dialog on "HARDWARE_DIALOG": the user picks one of the four board
// addresses or no board. OK starts the board at once and saves the address when it
// started; a board that does not start keeps the dialog open with its message.
#ifndef VELM_APP_HARDWARE_BOARD_SETTINGS_DIALOG_H
#define VELM_APP_HARDWARE_BOARD_SETTINGS_DIALOG_H

#include <cstdint>

#include "platform/kit/window.h"

class Configuration;

inline constexpr const char *HARDWARE_DIALOG_NAME = "HARDWARE_DIALOG";

// Events of the dialog's five choices and two buttons.
inline constexpr int HW_CHOOSE_NONE = 10700;
inline constexpr int HW_CHOOSE_200 = 10701;
inline constexpr int HW_CHOOSE_220 = 10702;
inline constexpr int HW_CHOOSE_300 = 10703;
inline constexpr int HW_CHOOSE_320 = 10704;
inline constexpr int HW_OK = 10900;
inline constexpr int HW_CANCEL = 10901;

// Control numbers of the four address choices, in the order of BOARD_ADDRESSES.
inline constexpr int HW_FIRST_ADDRESS_CONTROL = 3;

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
