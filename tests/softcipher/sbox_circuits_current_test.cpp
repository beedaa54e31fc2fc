// des_sbox_circuits.h is what the generator writes: running it again gives the same
// bytes, so the checked-in circuits are the generator's and nobody edited them.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "tests/platform/dos/temp_dir.h"

namespace {

int RunGenerator(const std::string &output) {
    std::string program = SBOX_CIRCUIT_GEN, argument = output;
    char *argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, nullptr) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SboxCircuits, RegeneratingGivesTheCheckedInFile) {
    TempDir dir;
    const std::string written = dir / "des_sbox_circuits.h";
    ASSERT_EQ(RunGenerator(written), 0);
    const std::string checkedIn = ReadFile(VELM_SOURCE_DIR "/softcipher/des_sbox_circuits.h");
    ASSERT_FALSE(checkedIn.empty());
    EXPECT_TRUE(ReadFile(written) == checkedIn)
        << "softcipher/des_sbox_circuits.h differs from the generator's output: "
           "build the target sbox_circuits";
}

} // namespace
