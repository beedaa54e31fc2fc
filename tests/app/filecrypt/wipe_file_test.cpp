// Wiping a file before it is removed: every byte overwritten, the length kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/filecrypt/wipe_file.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

TEST(WipeFile, OverwritesEveryByteAndKeepsTheLength) {
    TempDir dir;
    const std::size_t length = 2 * 32768 + 1234;
    WriteFile(dir / "f", std::string(length, 'p'));
    WipeFile(dir / "f");
    EXPECT_EQ(ReadFile(dir / "f"), std::string(length, '\0'));
    WipeFile(dir / "missing");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

} // namespace
