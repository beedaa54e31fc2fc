// The main window on "MAIN_WINDOW": the menu of every command, the status line, the board
// check when it opens, and the action of each command (menu items reach it through
// ActionFunction, action_function.h).
#ifndef VELM_APP_SHELL_MAIN_WINDOW_H
#define VELM_APP_SHELL_MAIN_WINDOW_H

#include "app/resources/main_window_codes.h"
#include "platform/kit/window.h"

class Configuration;

inline constexpr const char *MAIN_WINDOW_TITLE = "VELM-Crypt für Windows 1.3";

class MainWindow : public kit::Window {
  public:
    // Loads and centres the window, sets its title and status line, and starts the board
    // that RODURADA.INI names (with a message when it does not start).
    explicit MainWindow(Configuration &config);
    ~MainWindow() override;

    // The commands of the menu and the help key; everything else goes to the kit.
    int HandleEvent(kit::Event &event) override;

  private:
    Configuration &config;
};

#endif
