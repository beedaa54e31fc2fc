/*
 * Builds the kit objects one on another, runs the logon and, if that yields 1, passes events to
 * the window manager until it returns KIT_EXIT. The kit objects hold on to the ones they were
 * built from, so the order of construction fixes the order of the resets at the end. A window file
 * that fails to load ends the run before the configuration exists.
 */
#include "app/shell/program.h"

#include <ctime>

#include "app/filecrypt/crypt_dialog.h"
#include "app/keys/configuration.h"
#include "app/keys/random_block.h"
#include "app/resources/window_names.h"
#include "app/shell/action_function.h"
#include "app/shell/commands.h"
#include "app/shell/exit_confirm.h"
#include "app/shell/main_window.h"
#include "app/shell/start_directory.h"
#include "app/shell/startup_logon.h"
#include "app/ui/message_window.h"
#include "platform/kit/display.h"
#include "platform/kit/error_system.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/help_system.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"

std::string WindowFilePath(const std::string &programDirectory) {
    // The directory keeps the case the file system gives; only the name is fixed.
    return programDirectory + kWindowFileName;
}

int RunProgram(std::unique_ptr<kit::Display> display, const std::string &programDirectory) {
    (void)StartDirectory(); // recorded before main; restored when the program exits
    auto events =
        std::make_unique<kit::EventManager>(*display, kit::EventManager::kDefaultQueueSize);
    auto windows = std::make_unique<kit::WindowManager>(*display, *events, ConfirmExit);

    RegisterMainWindowFunctions(); // before the window file names them
    RegisterCryptDialogFunctions();
    auto storage =
        std::make_unique<kit::Storage>(WindowFilePath(programDirectory), ProgramWindowNames());
    // RunMessage shows nothing without a window manager and an event manager, so the message has
    // to run before those two are reset.
    if (storage->Error() != 0) {
        storage.reset();
        MessageWindow missing("Fehler", nullptr, MSGBTN_OK, "%s", WINDOW_FILE_MISSING_TEXT);
        RunMessage(missing);
        windows.reset();
        events.reset();
        display.reset();
        return 1;
    }
    auto errors = std::make_unique<kit::ErrorSystem>(*windows);
    auto help = std::make_unique<kit::HelpSystem>(*storage, *windows, HELP_TOPIC_DEFAULT);

    auto config = std::make_unique<Configuration>(programDirectory);
    SeedRandomGenerator(static_cast<unsigned>(std::time(nullptr)));

    // Only 1 opens the main window. Both 0 and -1 go straight to the shutdown and differ only in
    // the exit code, 0 or 1.
    const std::int16_t logon = RunStartupLogon(*config);
    if (logon == 1) {
        auto main = std::make_unique<MainWindow>(*config);
        // Taken before the move, which leaves main empty; SetScreenWindow still needs the pointer.
        MainWindow *screen = main.get();
        windows->Add(std::move(main));
        windows->SetScreenWindow(screen);

        kit::Event event;
        int code = kit::KIT_NONE;
        do {
            // Starts from a blank event, so that no field of the previous one carries over.
            event = kit::Event();
            events->Get(event);
            code = windows->Event(event);
        } while (code != kit::KIT_EXIT);
    }

    config.reset();
    help.reset();
    errors.reset();
    storage.reset();
    windows.reset();
    events.reset();
    display.reset();
    return logon == STARTUP_KEY_FILE_UNUSABLE ? 1 : 0;
}
