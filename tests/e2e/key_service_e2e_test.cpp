// The key service end to end: velmwin in a copy of its folder, in a real terminal, keys
// only. One key of each entry mode is made and shown, one is deleted after Nein and then
// Ja; a new start of the program and velmcrypt find the same keys in the same order. And
// the first key made there is what the crypt commands wait for.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_rig.h"
#include "tests/e2e/program_steps.h"

namespace {

using e2e::EndThroughMenu;
using e2e::kMainWindowShown;
using e2e::kPassword;
using e2e::LogOn;
using e2e::MakeKeyFile;
using e2e::ProgramFolder;
using e2e::TerminalRun;

constexpr const char *kKeyService = "Vorhandene Schlüssel:";
constexpr const char *kWarning = "Wollen Sie wirklich löschen ?";

int CountOf(const std::string &text, const std::string &part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// Waits, bounded, until the screen passes `test`; a failure shows the screen.
bool WaitUntil(const TerminalRun &run, const std::function<bool(const std::string &)> &test,
               const std::string &what) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        if (test(run.Screen()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    ADD_FAILURE() << what << "\n" << run.Screen();
    return false;
}

bool WaitForCount(const TerminalRun &run, const std::string &text, int count) {
    return WaitUntil(
        run, [&](const std::string &screen) { return CountOf(screen, text) == count; },
        std::string(text).append(" not ").append(std::to_string(count)).append(" times"));
}

// The name field keeps the last name; a new one is typed over an emptied field.
void TypeName(TerminalRun &run, const std::string &name) {
    run.Keys({"M-n", "End"});
    for (int i = 0; i < 16; ++i)
        run.Keys({"BSpace"});
    run.Type(name);
}

// `velmcrypt keys list` in the folder, the password on its standard input.
std::string ListedKeys(const ProgramFolder &folder) {
    const std::string command = "cd '" + folder.Dir().string() + "' && printf '%s\\n' '" +
                                kPassword + "' | ./velmcrypt keys list 2>/dev/null";
    std::string out;
    if (FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

std::string Spaced(const std::string &digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (i > 0)
            out.push_back(' ');
        out.append(digits, i, 2);
    }
    return out;
}

TEST(KeyService, KeysOfEachModeAreMadeShownAndDeletedAndStay) {
    ProgramFolder folder;
    MakeKeyFile(folder);
    {
        TerminalRun run(folder);
        LogOn(run);
        run.Keys({"M-s"});
        run.Type("d");
        ASSERT_TRUE(run.WaitFor(kKeyService));

        TypeName(run, "Alpha"); // a pass phrase, the first entry mode
        run.Keys({"M-w"});
        run.Type("Geheimer Satz");
        run.Keys({"M-a"});
        ASSERT_TRUE(WaitForCount(run, "Alpha", 2)); // in the list and in the name field

        TypeName(run, "Beta");
        run.Keys({"M-x", "M-w"});
        run.Type("0123456789abcd");
        run.Keys({"M-a"});
        ASSERT_TRUE(WaitForCount(run, "Beta", 2));

        TypeName(run, "Gamma");
        run.Keys({"M-g", "M-e"});
        std::string generated;
        const std::regex digits("[0-9A-F]{14}");
        ASSERT_TRUE(WaitUntil(
            run,
            [&](const std::string &screen) {
                std::smatch m;
                if (!std::regex_search(screen, m, digits))
                    return false;
                generated = m.str();
                return true;
            },
            "no generated digits"));
        run.Keys({"M-a"});
        ASSERT_TRUE(WaitForCount(run, "Gamma", 2));

        run.Keys({"M-v", "Home", "Enter"});
        ASSERT_TRUE(run.WaitFor("Geheimer Satz"));
        run.Keys({"Down", "Enter"});
        ASSERT_TRUE(run.WaitFor("01 23 45 67 89 AB CD"));
        run.Keys({"Down", "Enter"});
        ASSERT_TRUE(run.WaitFor(Spaced(generated)));

        run.Keys({"Up", "Space", "Tab", "Enter"}); // Beta chosen, then Löschen
        ASSERT_TRUE(run.WaitFor(kWarning));
        run.Keys({"M-n"});
        ASSERT_TRUE(run.WaitForGone(kWarning));
        EXPECT_EQ(CountOf(run.Screen(), "Beta"), 1) << run.Screen();
        run.Keys({"Enter"});
        ASSERT_TRUE(run.WaitFor(kWarning));
        run.Keys({"M-j"});
        ASSERT_TRUE(run.WaitForGone("Beta"));
        run.Keys({"Escape"});
        ASSERT_TRUE(run.WaitForGone(kKeyService));
        ASSERT_TRUE(run.WaitFor(kMainWindowShown));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
    TerminalRun again(folder);
    LogOn(again);
    again.Keys({"M-s"});
    again.Type("d");
    ASSERT_TRUE(again.WaitFor(kKeyService));
    const std::string screen = again.Screen();
    const std::size_t alpha = screen.find("Alpha"), gamma = screen.find("Gamma");
    EXPECT_TRUE(alpha != std::string::npos && gamma != std::string::npos && alpha < gamma)
        << screen;
    EXPECT_EQ(screen.find("Beta"), std::string::npos) << screen;
    again.Keys({"Escape"});
    ASSERT_TRUE(again.WaitFor(kMainWindowShown));
    EXPECT_EQ(EndThroughMenu(again), 0);

    EXPECT_EQ(ListedKeys(folder), "\"Alpha\"\tPaßphrase\n\"Gamma\"\tSchlüsselwert\n");
    const std::string log = folder.Read("RODURADA.LOG");
    EXPECT_EQ(CountOf(log, "erzeugt"), 3) << log;
    EXPECT_EQ(CountOf(log, "gel\x94scht"), 1) << log;
    EXPECT_NE(log.find("\"Beta\" gel\x94scht"), std::string::npos) << log;
}

// Without a key the crypt commands say where keys are made; once the first key is made
// in the key service, the same commands open the crypt dialog in their forms.
TEST(KeyService, TheFirstKeyMadeThereLetsTheCryptCommandsOpenTheirDialog) {
    ProgramFolder folder;
    MakeKeyFile(folder);
    TerminalRun run(folder);
    LogOn(run);
    run.Keys({"M-d"});
    run.Type("v");
    ASSERT_TRUE(run.WaitFor("Bitte erst Schlüssel definieren."));
    ASSERT_TRUE(run.WaitFor("(Menupunkt \"Schlüsseldienst\")"));
    run.Keys({"Enter"});
    ASSERT_TRUE(run.WaitForGone("Bitte erst"));

    run.Keys({"M-s"});
    run.Type("d");
    ASSERT_TRUE(run.WaitFor(kKeyService));
    TypeName(run, "Erster");
    run.Keys({"M-w"});
    run.Type("Geheimer Satz");
    run.Keys({"Enter"}); // Anlegen, the default button
    ASSERT_TRUE(WaitForCount(run, "Erster", 2));
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone(kKeyService));

    const std::pair<const char *, const char *> forms[] = {{"v", "Verschlüsselung"},
                                                           {"e", "Entschlüsselung"}};
    for (const auto &[item, title] : forms) {
        run.Keys({"M-d"});
        run.Type(item);
        ASSERT_TRUE(run.WaitFor(title));
        ASSERT_TRUE(run.WaitFor("Ausgewählte Dateien:"));
        EXPECT_EQ(run.Screen().find("Bitte erst"), std::string::npos);
        run.Keys({"Escape"});
        ASSERT_TRUE(run.WaitForGone("Ausgewählte Dateien:"));
    }
    EXPECT_EQ(EndThroughMenu(run), 0);
}

} // namespace
