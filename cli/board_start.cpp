/*
 * Validates the configured address before any port is touched, then initialises the board there;
 * either failure prints its own message.
 */
#include "cli/board_start.h"

#include <cstdint>
#include <cstdio>

#include "app/hardware/board_settings_file.h"
#include "boardlib/quadrel.h"
#include "cli/cli_context.h"
#include "cli/cli_messages.h"

int StartBoardForRun(const std::string &programDirectory) {
    const std::uint16_t address = BoardAddressFromSettingsFile(programDirectory);
    if (!IsBoardAddress(address)) {
        std::fprintf(stderr,
                     "velmcrypt: Kein Verschlüsselungs-Board eingestellt: %s%s fehlt oder nennt "
                     "keine gültige I/O-Adresse.\n",
                     ShownPath(programDirectory).c_str(), BOARD_SETTINGS_FILE_NAME);
        return CLI_FAILURE;
    }
    // This includes the board's self-test, so it can fail even when a board answers. The detailed
    // code appears only in the message; the caller gets CLI_FAILURE.
    std::uint16_t r = INITQUADREL(address);
    if (r != 0) {
        std::fprintf(stderr,
                     "velmcrypt: Das Verschlüsselungs-Board an der I/O-Adresse 0x%X startet nicht "
                     "(Fehler 0x%04X).\n",
                     address, r);
        return CLI_FAILURE;
    }
    return 0;
}
