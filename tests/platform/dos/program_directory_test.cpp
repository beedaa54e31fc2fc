// The program directory: the folder of the running program, ending in a slash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos/program_directory.h"

namespace {

TEST(ProgramDirectory, IsTheFolderOfTheRunningProgram) {
    std::string dir = dos::ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(dir + "dos_file_layer_test"));
}

} // namespace
