// libquadwin.so as the program loads it: exactly its five exports, the ordinals of its
// module definition, and the board that QUADWIN_BOARD plugs in, with its faults.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "boardlib/quadrel.h"
#include "tests/support/des_reference.h"

namespace {

namespace fs = std::filesystem;
using reference::Bytes;
using reference::RandomBytes;

// Checks the built library from the outside. nm lists its dynamic symbols, the module definition
// is parsed as text, and the behaviour is tried on private copies opened with dlopen. For each
// environment setting a LoadedCopy sets QUADWIN_BOARD, loads its copy and hands out the entry
// points; its destructor unloads the copy and clears the variable before the next setting is
// tried.
const fs::path kLibrary = fs::path(VELM_BIN_DIR) / "libquadwin.so";

TEST(QuadwinLibrary, ExportsExactlyTheFiveEntryPoints) {
    FILE *nm = popen(("nm -D --defined-only '" + kLibrary.string() + "'").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, nm) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A line counts only when it has all three fields of a defined symbol: address, type and
        // name.
        if (fields >> address >> type >> name)
            names.insert(name);
    }
    // The exit status is checked before the names, so a failed nm is reported as such and not as
    // missing exports.
    ASSERT_EQ(pclose(nm), 0);
    EXPECT_EQ(names, (std::set<std::string>{"INITQUADREL", "LIBMAIN", "QUADREL", "RELEASEQUADREL",
                                            "WEP"}));
}

TEST(QuadwinLibrary, ModuleDefinitionHasTheOrdinals) {
    std::ifstream def(fs::path(VELM_SOURCE_DIR) / "boardlib" / "quadwin.def");
    ASSERT_TRUE(def);
    std::map<std::string, int> ordinals;
    std::string line;
    while (std::getline(def, line)) {
        std::istringstream fields(line);
        std::string name, ordinal;
        // For "QUADREL @20" the second word is "@20" and substr(1) gives 20. The size check keeps
        // a lone "@" away from stoi, which throws on an empty string.
        if (fields >> name >> ordinal && ordinal.size() > 1 && ordinal[0] == '@') {
            ordinals[name] = std::stoi(ordinal.substr(1));
        }
    }
    EXPECT_EQ(ordinals, (std::map<std::string, int>{{"WEP", 1},
                                                    {"LIBMAIN", 2},
                                                    {"INITQUADREL", 10},
                                                    {"RELEASEQUADREL", 11},
                                                    {"QUADREL", 20}}));
}

// A private copy of the library, loaded with its own static state and its own bus, so that
// each case sees the environment at its first use.
class LoadedCopy {
  public:
    // The process id and the case number make the folder unique, which matters because copy_file
    // throws when the target exists. The variable must be set before dlopen, so that no code of
    // the library can run under the setting of another case.
    LoadedCopy(const char *boardSetting, int number) {
        dir_ = fs::temp_directory_path() /
               ("quadwin_library_test_" + std::to_string(getpid()) + "_" + std::to_string(number));
        fs::create_directories(dir_);
        const fs::path copy = dir_ / "libquadwin.so";
        fs::copy_file(kLibrary, copy);
        if (boardSetting) {
            setenv("QUADWIN_BOARD", boardSetting, 1);
        } else {
            unsetenv("QUADWIN_BOARD");
        }
        // A failed load leaves the handle null; Get then returns null and the caller's assertion
        // reports it.
        handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // The error code overload keeps a failed removal from throwing out of the destructor.
    ~LoadedCopy() {
        if (handle_)
            dlclose(handle_);
        unsetenv("QUADWIN_BOARD");
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // F is a function type such as std::uint16_t(std::uint16_t), and the result is a pointer to
    // it, null when the symbol is not found.
    template <class F> F *Get(const char *name) {
        return handle_ ? reinterpret_cast<F *>(dlsym(handle_, name)) : nullptr;
    }

  private:
    fs::path dir_;
    void *handle_ = nullptr;
};

struct EnvironmentCase {
    const char *setting; // null: unset
    std::uint16_t initResult;
};

// 768 is 0x300 in decimal, so both spellings must plug in the same board. An unknown fault name or
// trailing text after the address must leave no board there, which gives the same result as an
// unset variable.
TEST(QuadwinLibrary, EnvironmentPlugsInTheBoardWithItsFaults) {
    const EnvironmentCase cases[] = {
        {nullptr, BOARD_E_AREA},
        {"", BOARD_E_AREA},
        {"0x300", 0},
        {"768", 0},
        {"0x300:nomemory", 0},
        {"0x300:fault", BOARD_E_FAULT},
        {"0x300:selftest", BOARD_E_SELFTEST},
        {"0x300:locked", BOARD_E_LOCKED},
        {"0x300:deaf", BOARD_E_TIMEOUT},
        {"0x300:nomemory,deaf", BOARD_E_TIMEOUT},
        {"0x220", BOARD_E_AREA},
        {"0x300:unknown", BOARD_E_AREA},
        {"0x300x", BOARD_E_AREA},
    };
    int number = 0;
    for (const EnvironmentCase &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        // Declared inside the loop, so that each copy is unloaded and its folder removed before
        // the next setting is applied.
        LoadedCopy library(c.setting, number++);
        auto *init = library.Get<std::uint16_t(std::uint16_t)>("INITQUADREL");
        auto *quadrel = library.Get<std::uint16_t(CRYPTPARAM *)>("QUADREL");
        auto *release = library.Get<std::uint16_t()>("RELEASEQUADREL");
        auto *libMain = library.Get<std::uint16_t()>("LIBMAIN");
        auto *wep = library.Get<std::uint16_t(std::int16_t)>("WEP");
        ASSERT_TRUE(init && quadrel && release && libMain && wep);

        EXPECT_EQ(libMain(), 1);
        EXPECT_EQ(init(0), BOARD_E_NOADDR);
        EXPECT_EQ(init(0x300), c.initResult);
        if (c.initResult == 0) {
            // 800 bytes are the 100 blocks of 8 named in the request.
            const Bytes key = RandomBytes(8, 4), iv = RandomBytes(8, 5), in = RandomBytes(800, 6);
            Bytes out(in.size());
            CRYPTPARAM request{in.data(), out.data(),          key.data(), iv.data(),
                               0,         CP_CBC | CP_DECRYPT, 100};
            EXPECT_EQ(quadrel(&request), 0);
            EXPECT_EQ(out, reference::Request(in, key.data(), iv.data(), CP_CBC | CP_DECRYPT));
        }
        // Release must return 0 after a failed initialisation too, since this line runs for each
        // setting.
        EXPECT_EQ(release(), 0);
        EXPECT_EQ(wep(0), 1);
    }
}

} // namespace
