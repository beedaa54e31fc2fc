/*
 * Reads and replaces the board's settings file. One reader takes the address from the fixed-size
 * record, the other keeps a snapshot of the file. WriteBoardSettingsFile needs that snapshot, so
 * that it does not overwrite a change made by another program.
 */
#include "app/hardware/board_settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "app/keys/key_file_store.h"
#include "platform/dos/atomic_replace.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"

int ReadBoardSettingsFile(const std::string &programDirectory, BoardSettingsRecord &record) {
    const std::string path = programDirectory + BOARD_SETTINGS_FILE_NAME;
    // Non-blocking, so that a FIFO under the name cannot stop the start-up.
    dos::ScopedFd fd(dos::Fs().Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0));
    if (!fd.IsOpen())
        return -1;
    struct stat st {};
    // Checked on the open descriptor, so the answer holds for the very file that is read next.
    if (dos::Fs().Fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // Read into a local first, so that a short file leaves the caller's record untouched.
    BoardSettingsRecord bytes{};
    if (dos::ReadFull(fd.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return -1;
    record = bytes;
    return 0;
}

std::uint16_t BoardAddressFromSettingsFile(const std::string &programDirectory) {
    BoardSettingsRecord record{};
    if (ReadBoardSettingsFile(programDirectory, record) != 0)
        return 0;
    const std::uint16_t address = AddressOfRecord(record);
    // Bytes 20 03 give 0x0320, which is accepted; 10 02 give 0x0210, which is no board address and
    // becomes 0.
    return IsBoardAddress(address) ? address : 0;
}

namespace {

// More than a settings file written by any version holds.
constexpr std::size_t kSettingsFileMax = 4096;

} // namespace

int ReadBoardSettingsSnapshot(const std::string &programDirectory, dos::FileSnapshot &seen) {
    return dos::ReadFileSnapshot(programDirectory + BOARD_SETTINGS_FILE_NAME, kSettingsFileMax,
                                 seen);
}

int WriteBoardSettingsFile(const std::string &programDirectory, const BoardSettingsRecord &record,
                           dos::FileSnapshot &seen) {
    const std::string path = programDirectory + BOARD_SETTINGS_FILE_NAME;
    const std::string temp = programDirectory + BOARD_SETTINGS_TEMP_NAME;
    const std::string lock = programDirectory + PROGRAM_LOCK_FILE_NAME;
    const int result =
        dos::ReplaceFileIfUnchanged(lock, seen, path, temp, record.data(), record.size(), 0644);
    // Kept apart from other failures because the dialog shows a different text for it.
    if (result == dos::REPLACE_CHANGED)
        return BOARD_SETTINGS_CHANGED;
    return result == 0 ? 0 : -1;
}
