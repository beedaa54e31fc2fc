// Both programs bind SORVWIN and QUADWIN when they are loaded: a program directory
// without one of the libraries stops the program before it does anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/velmcrypt_runner.h"

namespace {

TEST(MissingLibrary, EitherLibraryMissingStopsVelmcryptBeforeItStarts) {
    for (const char *library : {"libsorvwin.so", "libquadwin.so"}) {
        VelmcryptCopy copy;
        std::filesystem::remove(copy / library);
        const CliResult r = copy.Run({"inspect", copy / "velmcrypt"});
        EXPECT_EQ(r.status, 127) << library;
        EXPECT_NE(r.err.find(library), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << library;
    }
}

TEST(MissingLibrary, BothLibrariesPresentLetVelmcryptRun) {
    VelmcryptCopy copy;
    const CliResult r = copy.Run({"inspect", copy / "velmcrypt"});
    EXPECT_NE(r.status, 127) << r.err;
    EXPECT_EQ(r.err.find("error while loading shared libraries"), std::string::npos) << r.err;
}

} // namespace
