// Feeds arbitrary bytes to the settings file reader as RODURADA.INI: it must name a valid
// board address or none, agree with the record's bytes 1-2, and write back what it read.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/hardware/board_settings_file.h"

namespace {

char fuzzDirectory[] = "/tmp/velm-ini-fuzz-XXXXXX";

void RemoveFuzzDirectory() {
    ::unlink((std::string(fuzzDirectory) + "/RODURADA.LCK").c_str()); // the writers' lock
    ::rmdir(fuzzDirectory);
}

const std::string &FuzzDirectory() {
    static const std::string dir = [] {
        if (!::mkdtemp(fuzzDirectory))
            abort();
        std::atexit(RemoveFuzzDirectory);
        return std::string(fuzzDirectory) + "/";
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string &dir = FuzzDirectory();
    const std::string path = dir + BOARD_SETTINGS_FILE_NAME;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        abort();
    std::fclose(f);

    BoardSettingsRecord record{};
    const int read = ReadBoardSettingsFile(dir, record);
    const std::uint16_t address = BoardAddressFromSettingsFile(dir);
    if ((read == 0) != (size >= BOARD_SETTINGS_SIZE))
        abort();
    if (address != 0 && !IsBoardAddress(address))
        abort();
    if (read == 0) {
        const std::uint16_t stored = static_cast<std::uint16_t>(data[1] | (data[2] << 8));
        if (address != (IsBoardAddress(stored) ? stored : 0))
            abort();
        if (address != 0) {
            // A file too long to be taken whole is never replaced; any other is.
            dos::FileSnapshot seen;
            const int taken = ReadBoardSettingsSnapshot(dir, seen);
            const int written = WriteBoardSettingsFile(dir, MakeBoardSettingsRecord(address), seen);
            if (taken == 0 ? written != 0 : written != BOARD_SETTINGS_CHANGED)
                abort();
            if (taken == 0 && BoardAddressFromSettingsFile(dir) != address)
                abort();
        }
    } else if (address != 0) {
        abort();
    }
    ::unlink(path.c_str());
    return 0;
}
