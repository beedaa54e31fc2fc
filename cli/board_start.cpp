#include "cli/board_start.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>

#include "boardlib/quadrel.h"
#include "cli/cli_context.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

namespace {

constexpr const char *kSettingsFile = "RODURADA.INI";
constexpr std::size_t kSettingsSize = 16;

bool ValidAddress(std::uint16_t a) {
    return a == 0x200 || a == 0x220 || a == 0x300 || a == 0x320;
}

} // namespace

int StartBoardForRun(const std::string &programDirectory) {
    const std::string path = programDirectory + kSettingsFile;
    std::uint8_t settings[kSettingsSize];
    ssize_t got = -1;
    int fd = dos::Fs().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd >= 0) {
        dos::ScopedFd file(fd);
        got = dos::ReadFull(file.Get(), settings, sizeof settings);
    }
    const std::uint16_t address = got == static_cast<ssize_t>(kSettingsSize)
                                      ? static_cast<std::uint16_t>(settings[1] | settings[2] << 8)
                                      : 0;
    if (!ValidAddress(address)) {
        std::fprintf(stderr,
                     "velmcrypt: Kein Verschlüsselungs-Board eingestellt: %s fehlt oder nennt "
                     "keine gültige I/O-Adresse.\n",
                     path.c_str());
        return CLI_FAILURE;
    }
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
