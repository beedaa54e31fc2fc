// The crypt dialog end to end: velmwin in a copy of its folder, in a real terminal, with
// keys made beforehand by velmcrypt in the same program directory; files encrypted and
// decrypted through the dialog and checked on disk, in the log and by velmcrypt.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/hardware/board_settings_file.h"
#include "tests/e2e/program_rig.h"
#include "tests/e2e/program_steps.h"

namespace {

using e2e::EndThroughMenu;
using e2e::kMainWindowShown;
using e2e::kPassword;
using e2e::LogOn;
using e2e::MakeKeyFile;
using e2e::ProgramFolder;
using e2e::RunOptions;
using e2e::TerminalRun;

constexpr const char *kFolder = "briefe";
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"a.txt", "Liebe Anna,\nanbei die Rechnung.\n"},
    {"b.txt", std::string(70000, 'x') + "Ende\n"},
    {"c d.txt", "Grüße\n"},
};

std::string Quote(const std::string &s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// velmcrypt of the folder with the password on its standard input; its exit status.
int Velmcrypt(const ProgramFolder &folder, const std::string &arguments) {
    const std::string command = "cd " + Quote(folder.Dir().string()) + " && printf '%s\\n' " +
                                Quote(kPassword) + " | env -u QUADWIN_BOARD ./velmcrypt " +
                                arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program folder with a key file, two keys and the files to work on in "briefe".
void Prepare(const ProgramFolder &folder) {
    MakeKeyFile(folder);
    ASSERT_EQ(Velmcrypt(folder, "keys add Erster --hex=0123456789ABCD"), 0);
    ASSERT_EQ(Velmcrypt(folder, "keys add Zweiter --hex=13579BDF02468A"), 0);
    std::filesystem::create_directory(folder.Dir() / kFolder);
    for (const auto &[name, bytes] : kFiles)
        folder.Write(std::string(kFolder) + "/" + name, bytes);
}

int CountOf(const std::string &text, const std::string &part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// Opens the dialog through the Datei menu ("v" encrypts, "e" decrypts) and goes into
// "briefe", the one subdirectory of the program folder.
void OpenInFolder(TerminalRun &run, const char *item, const char *title) {
    run.Keys({"M-d"});
    run.Type(item);
    ASSERT_TRUE(run.WaitFor(title));
    ASSERT_TRUE(run.WaitFor("Ausgewählte Dateien:"));
    run.Keys({"M-n", "End", "Enter"});
    ASSERT_TRUE(run.WaitFor("c d.txt"));
}

// Adds every file and starts; the run is over when the chosen list is empty again.
void AddAllAndStart(TerminalRun &run, const char *startKey, const ProgramFolder &folder) {
    run.Keys({"M-a"});
    const std::string chosen = folder.Path(std::string(kFolder) + "/c d.txt");
    ASSERT_TRUE(run.WaitFor(chosen.substr(chosen.size() - 20)));
    run.Keys({startKey});
    ASSERT_TRUE(run.WaitForGone(chosen.substr(chosen.size() - 20)));
}

TEST(CryptDialogEndToEnd, EncryptsAFolderAndDecryptsItWithSealCheck) {
    ProgramFolder folder;
    ASSERT_NO_FATAL_FAILURE(Prepare(folder));
    const std::string before = folder.Read("RODURADA.LOG"); // the two keys' lines
    TerminalRun run(folder);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));

    OpenInFolder(run, "v", "Verschlüsselung");
    AddAllAndStart(run, "M-v", folder);
    for (const auto &[name, bytes] : kFiles)
        EXPECT_NE(folder.Read(std::string(kFolder) + "/" + name), bytes) << name;
    const std::string encrypted = folder.Read("RODURADA.LOG").substr(before.size());
    EXPECT_EQ(CountOf(encrypted, "Verschl\x81sselt mit: \"Erster\"  Datei: \""), 3) << encrypted;
    EXPECT_EQ(CountOf(encrypted, "\r\n"), 3);

    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone("Ausgewählte Dateien:"));
    OpenInFolder(run, "e", "Entschlüsselung");
    EXPECT_NE(run.Screen().find("[X] Dateisiegel prüfen"), std::string::npos) << run.Screen();
    AddAllAndStart(run, "M-e", folder);
    for (const auto &[name, bytes] : kFiles)
        EXPECT_EQ(folder.Read(std::string(kFolder) + "/" + name), bytes) << name;
    EXPECT_EQ(CountOf(folder.Read("RODURADA.LOG"), "Entschl\x81sselt mit: \"Erster\""), 3);

    // Esc closes the dialog; the main window takes the menu again.
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone("Ausgewählte Dateien:"));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

TEST(CryptDialogEndToEnd, TheSecondKeyChosenEncryptsUnderIt) {
    ProgramFolder folder;
    ASSERT_NO_FATAL_FAILURE(Prepare(folder));
    TerminalRun run(folder);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    OpenInFolder(run, "v", "Verschlüsselung");
    run.Keys({"M-s", "Down"});
    ASSERT_TRUE(run.WaitFor("Zweiter"));
    run.Keys({"M-d"});
    run.Type("a");
    run.Keys({"Enter"}); // a.txt joins the list
    ASSERT_TRUE(run.WaitFor("briefe/a.txt"));
    run.Keys({"M-v"});
    ASSERT_TRUE(run.WaitForGone("briefe/a.txt"));
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone("Ausgewählte Dateien:"));
    EXPECT_EQ(EndThroughMenu(run), 0);

    const std::string file = Quote(folder.Path("briefe/a.txt"));
    EXPECT_NE(folder.Read("briefe/a.txt"), kFiles[0].second);
    EXPECT_EQ(Velmcrypt(folder, "decrypt --key=Erster " + file), 113) << "not the first key";
    EXPECT_EQ(Velmcrypt(folder, "decrypt --key=Zweiter " + file), 0);
    EXPECT_EQ(folder.Read("briefe/a.txt"), kFiles[0].second);
}

TEST(CryptDialogEndToEnd, TheBoardBoxWithTheEmulatedBoard) {
    ProgramFolder folder;
    ASSERT_NO_FATAL_FAILURE(Prepare(folder));
    const BoardSettingsRecord r = MakeBoardSettingsRecord(0x300);
    folder.Write(BOARD_SETTINGS_FILE_NAME, std::string(r.begin(), r.end()));
    {
        RunOptions withBoard;
        withBoard.environment = {"QUADWIN_BOARD=0x300"};
        TerminalRun run(folder, withBoard);
        LogOn(run);
        ASSERT_TRUE(run.WaitFor(kMainWindowShown));
        OpenInFolder(run, "v", "Verschlüsselung");
        EXPECT_TRUE(run.WaitFor("[X] Board benutzen"));
        run.Keys({"M-d"});
        run.Type("a");
        run.Keys({"Enter"}); // a.txt joins the list
        ASSERT_TRUE(run.WaitFor("briefe/a.txt"));
        run.Keys({"M-v"}); // the list is emptied once the run is over
        ASSERT_TRUE(run.WaitForGone("briefe/a.txt"));
        run.Keys({"Escape"});
        ASSERT_TRUE(run.WaitForGone("Ausgewählte Dateien:"));
        EXPECT_EQ(EndThroughMenu(run), 0);
    }
    // What the board encrypted, the software cipher decrypts.
    EXPECT_EQ(Velmcrypt(folder, "decrypt --key=Erster " + Quote(folder.Path("briefe/a.txt"))), 0);
    EXPECT_EQ(folder.Read("briefe/a.txt"), kFiles[0].second);

    // Without the board the message of start-up comes, and the box stays off.
    TerminalRun run(folder);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor("Falsche I/O-Adresse"));
    run.Keys({"Enter"});
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    OpenInFolder(run, "v", "Verschlüsselung");
    EXPECT_TRUE(run.WaitFor("[ ] Board benutzen"));
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitForGone("Ausgewählte Dateien:"));
    EXPECT_EQ(EndThroughMenu(run), 0);
}

// Without a key both commands say where keys are made; once the key service has made
// one, the same commands open the dialog in their forms.
TEST(CryptDialogEndToEnd, TheCommandsOpenTheDialogOnceTheKeyServiceMadeAKey) {
    ProgramFolder folder;
    ASSERT_NO_FATAL_FAILURE(MakeKeyFile(folder));
    TerminalRun run(folder);
    LogOn(run);
    ASSERT_TRUE(run.WaitFor(kMainWindowShown));
    for (const char *item : {"v", "e"}) {
        run.Keys({"M-d"});
        run.Type(item);
        ASSERT_TRUE(run.WaitFor("Bitte erst Schlüssel definieren."));
        EXPECT_EQ(run.Screen().find("Ausgewählte Dateien:"), std::string::npos);
        run.Keys({"Enter"});
        ASSERT_TRUE(run.WaitForGone("Bitte erst Schlüssel definieren."));
    }

    run.Keys({"M-s"});
    run.Type("d");
    ASSERT_TRUE(run.WaitFor("Neuer Schlüssel:"));
    run.Keys({"M-n"});
    run.Type("Erster");
    run.Keys({"M-p", "M-w"});
    run.Type("eine geheime Phrase");
    run.Keys({"M-a"});
    // The key is made when its log line is there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (folder.Read("RODURADA.LOG").find("Erster") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(folder.Read("RODURADA.LOG").find("Erster"), std::string::npos) << run.Screen();
    run.Keys({"M-s"});
    ASSERT_TRUE(run.WaitForGone("Neuer Schlüssel:"));

    for (const auto &[item, title] :
         {std::pair{"v", "Verschlüsselung"}, {"e", "Entschlüsselung"}}) {
        run.Keys({"M-d"});
        run.Type(item);
        ASSERT_TRUE(run.WaitFor("Ausgewählte Dateien:"));
        EXPECT_TRUE(run.WaitFor(title));
        run.Keys({"Escape"});
        ASSERT_TRUE(run.WaitForGone("Ausgewählte Dateien:"));
    }
    EXPECT_EQ(EndThroughMenu(run), 0);
}

} // namespace
