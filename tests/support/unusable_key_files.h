// The ways a key file can be there and yet not be a key file: the wrong size, or not a
// regular file. Both programs must refuse each of them and never write over it. An
// unreadable file is each test's own case, since how it is made unreadable differs.
#ifndef VELM_TESTS_SUPPORT_UNUSABLE_KEY_FILES_H
#define VELM_TESTS_SUPPORT_UNUSABLE_KEY_FILES_H

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/platform/dos/temp_dir.h"

namespace unusable {

struct KeyFile {
    const char *what;
    void (*make)(const std::string &path);
};

inline constexpr KeyFile kKeyFiles[] = {
    {"0 bytes", [](const std::string &p) { WriteFile(p, ""); }},
    {"671 bytes", [](const std::string &p) { WriteFile(p, std::string(671, 'x')); }},
    {"673 bytes", [](const std::string &p) { WriteFile(p, std::string(673, 'x')); }},
    {"a folder", [](const std::string &p) { std::filesystem::create_directory(p); }},
    {"a FIFO", [](const std::string &p) { ::mkfifo(p.c_str(), 0600); }},
    {"a symbolic link",
     [](const std::string &p) { std::filesystem::create_symlink("/etc/hostname", p); }},
};

} // namespace unusable

#endif
