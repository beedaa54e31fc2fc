/*
 * Builds the main window and turns its command codes into actions. Menu choices arrive in
 * HandleEvent as queued events; most cases run a dialog to its end before returning, and commands
 * handled here return their own code. The Configuration is held by reference and shared with the
 * dialogs, so it must outlive the window.
 */
#include "app/shell/main_window.h"

#include <memory>

#include "app/hardware/board_messages.h"
#include "app/hardware/board_settings_dialog.h"
#include "app/hardware/board_startup.h"
#include "app/keys/configuration.h"
#include "app/shell/about_dialog.h"
#include "app/shell/commands.h"
#include "app/shell/crypt_commands.h"
#include "app/shell/password_change.h"
#include "app/shell/status_line.h"
#include "app/ui/message_window.h"
#include "platform/kit/environment.h"
#include "platform/kit/help_system.h"
#include "platform/kit/window_manager.h"

namespace {

// INFO_DIALOG: all its content and its button come from the window file; ABOUT_DIALOG
// adds the paths in use.
void RunCentred(kit::Window &dialog) {
    // Without a window manager the dialog is not run at all.
    kit::WindowManager *windows = kit::Env().windowManager;
    if (!windows)
        return;
    // Comes before Exec, which does not return until the dialog has ended, and after AboutDialog's
    // constructor has settled its size.
    windows->Centre(dialog);
    dialog.Exec();
}

void RunDefinedDialog(const char *name) {
    kit::Window dialog(name);
    RunCentred(dialog);
}

void ShowMainHelp() {
    if (kit::HelpSystem *help = kit::Env().helpSystem)
        help->DisplayHelp(HELP_TOPIC_MAIN);
}

} // namespace

MainWindow::MainWindow(Configuration &config_) : kit::Window(MAIN_WINDOW_NAME), config(config_) {
    if (kit::Env().windowManager)
        kit::Env().windowManager->Centre(*this);
    SetTitle(MAIN_WINDOW_TITLE);
    if (kit::Object *status = Find(STATUS_BAR_TEXT_NAME))
        status->SetText(DEFAULT_STATUS_LINE);
    // Any nonzero result brings the message, but construction still completes, so the program
    // stays usable without the board.
    if (CheckBoardAtStartup(config) != 0) {
        MessageWindow failed("Fehler", "HAND", MSGBTN_OK, "%s", BOARD_STARTUP_FAILED_TEXT);
        RunMessage(failed);
    }
}

MainWindow::~MainWindow() = default;

int MainWindow::HandleEvent(kit::Event &event) {
    const int code = event.code;
    switch (code) {
    case CMD_ENCRYPT:
    case CMD_DECRYPT:
        return CryptCommand(config, code);
    case CMD_KEY_SERVICE:
        return KeyServiceCommand(config, code);
    case CMD_EXIT:
        // Nothing is asked or closed here: the request goes through the queue, and the question is
        // put by the exit hook, ConfirmExit.
        kit::PutEvent(kit::KIT_EXIT_ASK);
        return code;
    case CMD_CHANGE_PASSWORD:
        ChangePassword(config);
        return code;
    case CMD_CARD_INIT:
    case CMD_CARD_COPY:
    case CMD_CARD_ERASE:
    case CMD_CARD_LOAD_KEY:
        RunDefinedDialog(INFO_DIALOG_NAME);
        return code;
    case CMD_BOARD_SETTINGS: {
        BoardSettingsDialog dialog(config);
        dialog.Exec();
        return code;
    }
    case CMD_HELP:
    // The kit's help key and the menu's help command share one topic; without a help system
    // nothing is shown.
    case kit::KIT_HELP:
        ShowMainHelp();
        return code;
    case CMD_ABOUT:
    case CMD_ABOUT_ALT: {
        AboutDialog about(config.programDirectory);
        RunCentred(about);
        return code;
    }
    default:
        return kit::Window::HandleEvent(event);
    }
}
