// A folder with one file to encrypt or decrypt, the key used for it, and what a test
// compares before and after an operation: the bytes, mode and time of the file, and
// the names in the folder (so that a left temporary file shows).
#ifndef VELM_TESTS_APP_FILECRYPT_ENGINE_FIXTURE_H
#define VELM_TESTS_APP_FILECRYPT_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/platform/dos/temp_dir.h"

namespace engine_test {

inline const std::uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
inline const std::uint8_t kOtherKey[8] = {0x0E, 0x32, 0x92, 0x32, 0xEA, 0x6D, 0x0D, 0x73};

inline std::string Pattern(std::size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto &c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

struct FileState {
    std::string bytes;
    mode_t mode = 0;
    struct timespec mtime {};
    bool operator==(const FileState &o) const {
        return bytes == o.bytes && mode == o.mode && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

inline FileState StateOf(const std::string &path) {
    FileState f;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return f;
    f.bytes = ReadFile(path);
    f.mode = st.st_mode & 07777;
    f.mtime = st.st_mtim;
    return f;
}

inline std::set<std::string> NamesIn(const std::string &dir) {
    std::set<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// A folder holding the file "BRIEF.TXT" with a time that has nanoseconds.
struct EngineFiles {
    TempDir dir;
    std::string path = dir / "BRIEF.TXT";

    void MakeFile(const std::string &bytes, mode_t mode = 0644) {
        WriteFile(path, bytes);
        ::chmod(path.c_str(), mode);
        const struct timespec times[2] = {{1500000000, 123456789}, {1600000000, 987654321}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    std::set<std::string> OnlyTheFile() const { return {"BRIEF.TXT"}; }
};

struct EngineFixture : ::testing::Test, EngineFiles {};

} // namespace engine_test

#endif
