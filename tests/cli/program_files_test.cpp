// The program directory's own files are never encrypted, whatever path names them: the
// program, its libraries, its window file and its data files give 101, stay as they
// are, and the program still starts afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/velmcrypt_runner.h"

namespace {

// Fills a temporary program directory, then names its files to check and encrypt, some directly
// and some by a detour, and compares the bytes before and after. The round trip of an ordinary
// letter comes last, so it runs on the directory those refused commands have left behind.
const std::string kKeyArg = "--key-hex=133457799BBCDFF1";

TEST(ProgramFiles, EachFileOfTheProgramDirectoryIsRefused) {
    VelmcryptCopy program;
    // VelmcryptCopy brings only velmcrypt and the two libraries; the other files have to be put
    // beside them here.
    for (const char *name : {"velmwin", "VELMWIN.DAT"})
        std::filesystem::copy_file(std::string(VELM_BIN_DIR) + "/" + name, program / name);
    WriteFile(program / "RODURADA.LOG", "a log line\r\n");
    WriteFile(program / "RODURADA.INI", std::string(16, '\0'));
    WriteFile(program / "RODURADA.KEY.SAVED", "a saved key file");
    // The system resolves "sub/.." only if sub exists, so the detour paths need this directory.
    std::filesystem::create_directory(program / "sub");
    // A relative link target counts from the link's own folder, so alias/RODURADA.INI is the very
    // RODURADA.INI written above.
    std::filesystem::create_directory_symlink(".", program / "alias");

    struct Case {
        // Plain name in the program directory, used to read the bytes even when path takes a
        // detour.
        std::string name;
        std::string path; // how the file is named on the command line
    };
    const Case cases[] = {
        {"velmcrypt", program / "velmcrypt"},
        {"velmwin", program / "velmwin"},
        {"libsorvwin.so", program / "libsorvwin.so"},
        {"libquadwin.so", program / "libquadwin.so"},
        {"VELMWIN.DAT", program / "VELMWIN.DAT"},
        {"RODURADA.LOG", program / "RODURADA.LOG"},
        {"RODURADA.INI", program / "RODURADA.INI"},
        {"RODURADA.KEY.SAVED", program / "RODURADA.KEY.SAVED"},
        {"libsorvwin.so", program / "sub/../libsorvwin.so"},
        {"RODURADA.LOG", program / "sub/../RODURADA.LOG"},
        {"RODURADA.INI", program / "alias/RODURADA.INI"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = ReadFile(program / c.name);
        for (const char *command : {"check", "encrypt"}) {
            std::vector<std::string> args = {command, kKeyArg, c.path};
            // Only check takes the purpose, placed right after the command: check --for=encrypt
            // --key-hex=... path.
            if (std::string(command) == "check")
                args.insert(args.begin() + 1, "--for=encrypt");
            CliResult r = program.Run(args);
            EXPECT_EQ(r.status, 101) << command << ": " << r.err;
            EXPECT_NE(r.err.find("Die Datei darf nicht verschlüsselt werden:"), std::string::npos)
                << r.err;
        }
        EXPECT_EQ(ReadFile(program / c.name), before);
    }
    // Comparing bytes would miss a changed mode, such as a lost execute bit.
    EXPECT_EQ(std::filesystem::status(program / "velmcrypt").permissions(),
              std::filesystem::status(std::string(VELM_BIN_DIR) + "/velmcrypt").permissions());

    WriteFile(program / "LETTER.TXT", "the program still works");
    ASSERT_EQ(program.Run({"encrypt", "--seal", kKeyArg, program / "LETTER.TXT"}).status, 0);
    ASSERT_EQ(program.Run({"decrypt", kKeyArg, program / "LETTER.TXT"}).status, 0);
    EXPECT_EQ(ReadFile(program / "LETTER.TXT"), "the program still works");
}

} // namespace
