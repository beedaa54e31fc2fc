// The library exports exactly SORVANE, LIBMAIN and WEP; everything else stays hidden.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> DefinedDynamicSymbols(const std::string &library) {
    const std::string command = "nm -D --defined-only --format=posix '" + library + "'";
    std::set<std::string> names;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return names;
    char line[512];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string name, type;
        fields >> name >> type;
        // Version nodes of the library itself are absolute symbols, not exports.
        if (!name.empty() && type != "A")
            names.insert(name);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

TEST(LibraryExports, ExactlyTheThreeEntryPoints) {
    EXPECT_EQ(DefinedDynamicSymbols(SORVWIN_LIBRARY),
              (std::set<std::string>{"LIBMAIN", "SORVANE", "WEP"}));
}

} // namespace
