#include "app/shell/start_directory.h"

#include <unistd.h>

#include <cstdlib>

namespace {

// Filled during static initialisation, before main; never destroyed, so that the exit
// handler can still read it after the other statics are gone.
const std::string *startDirectory = nullptr;

void RestoreStartDirectory() {
    if (startDirectory && !startDirectory->empty() && ::chdir(startDirectory->c_str()) != 0) {
        // Nothing is left to tell: the program is ending.
    }
}

const std::string *RecordStartDirectory() {
    auto *dir = new std::string;
    if (char *cwd = ::getcwd(nullptr, 0)) {
        *dir = cwd;
        std::free(cwd);
    }
    std::atexit(RestoreStartDirectory);
    return dir;
}

[[maybe_unused]] const bool recorded = (startDirectory = RecordStartDirectory()) != nullptr;

} // namespace

const std::string &StartDirectory() {
    return *startDirectory;
}
