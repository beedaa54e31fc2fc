/*
 * Plays keys into the board settings dialog on a headless display and checks what is left
 * afterwards: whether the dialog is open, the board fields of the Configuration, and the settings
 * file. Input is only queued by Choose, Key and Step; it takes effect when Run enters the modal
 * loop, so it must be queued first. The emulated board at 0x300 makes that address start, while
 * 0x220 fails. Each DialogRig has its own directory and Configuration, so no test sees another's
 * settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/hardware/board_settings_dialog.h"
#include "app/hardware/board_settings_file.h"
#include "app/keys/configuration.h"
#include "platform/dos/fault_file_system.h"
#include "platform/kit/storage.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

// One sound board at 0x300 for this whole program; no board answers anywhere else.
[[maybe_unused]] const bool boardPlugged = ::setenv("QUADWIN_BOARD", "0x300", 1) == 0;

// The settings file's expected contents for an address, as a string that can be compared with
// Settings().
std::string Record(std::uint16_t address) {
    const BoardSettingsRecord r = MakeBoardSettingsRecord(address);
    return std::string(r.begin(), r.end());
}

// The kit on the headless display with the built window file, a configuration in a
// temporary program directory, and the dialog, run by Run().
struct DialogRig {
    // The address is stored in the Configuration before the dialog is built, because the dialog
    // takes its first mark from there. Setting it afterwards would leave the mark on the default.
    explicit DialogRig(std::uint16_t boardAddress = 0) : storage(BuiltWindowFile()) {
        dir = temp.Path();
        config = std::make_unique<Configuration>(dir);
        config->boardAddress = boardAddress;
        owned = std::make_unique<BoardSettingsDialog>(*config);
        dialog = owned.get();
    }
    // The dialog's modal run, until it closes or the scripted input ends.
    int Run() { return dialog->Exec(); }
    // Asks the window list by pointer, so it tells whether the dialog is still on the desktop, not
    // whether the object exists.
    bool Open() const { return rig.windows.Holds(dialog); }
    // The name is appended without a separator, so dir must end in one. A missing file reads as an
    // empty string; tests that expect no file therefore ask the file system.
    std::string Settings() const { return ReadFile(dir + BOARD_SETTINGS_FILE_NAME); }
    bool Shows(const std::string &text) const {
        return rig.display.Text().find(text) != std::string::npos;
    }
    static std::string ReadFile(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Members are destroyed in reverse order: the dialog goes before the Configuration it refers
    // to, and both go before the display and storage. Keep this order when adding members.
    KitRig rig;
    kit::Storage storage;
    TempDir temp;
    std::string dir;
    std::unique_ptr<Configuration> config;
    std::unique_ptr<BoardSettingsDialog> owned;
    BoardSettingsDialog *dialog = nullptr;
};

// Queues Alt with a hot key: '3' marks 0x300, '2' marks 0x220, 'k' no board, 'o' is OK and 'a' is
// Abbruch.
void Choose(KitRig &rig, char32_t hot) {
    rig.display.Key(hot, kit::MOD_ALT);
}

// Control 2 is the choice without a board; 3 to 6 are the addresses in rising order. The mark is
// set on construction, so Run isn't needed.
TEST(BoardSettingsDialog, MarksTheAddressInUse) {
    const std::pair<std::uint16_t, int> cases[] = {{0x200, 3}, {0x220, 4}, {0x300, 5}, {0x320, 6}};
    for (const auto &[address, number] : cases) {
        DialogRig d(address);
        EXPECT_EQ(d.dialog->SelectedAddress(), address);
        for (int n = 2; n <= 6; ++n) {
            kit::Object *choice = d.dialog->Find(n);
            ASSERT_NE(choice, nullptr) << n;
            EXPECT_EQ(choice->IsSelected(), n == number) << address << " control " << n;
        }
    }
    DialogRig none(0);
    EXPECT_TRUE(none.dialog->Find(2)->IsSelected()) << "the definition's own default";
}

TEST(BoardSettingsDialog, TheFocusOpensOnTheSavedChoice) {
    const std::pair<std::uint16_t, int> cases[] = {
        {0, HW_NO_BOARD_CONTROL}, {0x200, 3}, {0x220, 4}, {0x300, 5}, {0x320, 6}};
    for (const auto &[address, number] : cases) {
        DialogRig d(address);
        int focus = -1;
        // A focus of 0 means no current control, and -1 that the step never ran, so the two
        // failures can be told apart.
        d.rig.display.Step([&] { focus = d.dialog->Current() ? d.dialog->Current()->number : 0; });
        d.rig.display.Key(kit::KEY_ESC);
        EXPECT_EQ(d.Run(), kit::EXEC_CLOSED);
        EXPECT_EQ(focus, number) << address;
    }
}

// The choices form one Tab stop, entered at the marked one. From control 4, four Tabs give 7, 8,
// 4, 7, and the Tab back gives 4.
TEST(BoardSettingsDialog, TabStopsAtTheChoicesOnceThenAtEachButton) {
    DialogRig d(0x220);
    std::vector<int> stops;
    for (int i = 0; i < 4; ++i) {
        d.rig.display.Key(kit::KEY_TAB);
        d.rig.display.Step([&] { stops.push_back(d.dialog->Current()->number); });
    }
    d.rig.display.Key(kit::KEY_BACKTAB);
    d.rig.display.Step([&] { stops.push_back(d.dialog->Current()->number); });
    d.rig.display.Key(kit::KEY_ESC);
    d.Run();
    EXPECT_EQ(stops, (std::vector<int>{7, 8, 4, 7, 4}));
    EXPECT_EQ(d.config->boardAddress, 0x220) << "Tab marks nothing";
}

// The arrows wrap at both ends: from 0x320 Down goes to no board and then 0x200, Up goes back to
// no board and then 0x320, and Left to 0x300. Ending on 0x300 matters, since OK closes the dialog
// only if the board there starts.
TEST(BoardSettingsDialog, ArrowsMoveTheMarkAndEnterOnAChoicePressesOk) {
    DialogRig d(0x320);
    std::vector<std::uint16_t> picked;
    for (char32_t key : {kit::KEY_DOWN, kit::KEY_DOWN, kit::KEY_UP, kit::KEY_UP, kit::KEY_LEFT}) {
        d.rig.display.Key(key);
        d.rig.display.Step([&] {
            picked.push_back(d.dialog->SelectedAddress());
            EXPECT_TRUE(d.dialog->Current()->IsSelected()) << "the mark follows the focus";
        });
    }
    d.rig.display.Key(kit::KEY_ENTER);
    EXPECT_EQ(d.Run(), kit::EXEC_CLOSED);
    EXPECT_EQ(picked, (std::vector<std::uint16_t>{0, 0x200, 0, 0x320, 0x300}));
    EXPECT_FALSE(d.Open()) << "Enter pressed OK";
    EXPECT_EQ(d.config->boardInUse, 1);
    EXPECT_EQ(d.config->boardAddress, 0x300);
    EXPECT_EQ(d.Settings(), Record(0x300));
}

TEST(BoardSettingsDialog, OkWithAWorkingBoardStartsItSavesTheAddressAndCloses) {
    DialogRig d;
    Choose(d.rig, U'3');
    Choose(d.rig, U'o');
    d.Run();
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(d.config->boardInUse, 1);
    EXPECT_EQ(d.config->boardAddress, 0x300);
    EXPECT_EQ(d.Settings(), Record(0x300));
}

// The failed start also gives up the board that was in use before: both fields fall to 0, and
// nothing is saved.
TEST(BoardSettingsDialog, ABoardThatDoesNotStartShowsItsMessageAndKeepsTheDialog) {
    DialogRig d(0x300);
    d.config->boardInUse = 1;
    bool shown = false;
    Choose(d.rig, U'2'); // 0x220: nothing answers there
    Choose(d.rig, U'o');
    d.rig.display.Step([&] { shown = d.Shows("Allgemeiner Board-Fehler."); });
    // Closes the message only; the next step still finds the dialog, and Run ends because the
    // input does.
    d.rig.display.Key(kit::KEY_ENTER);
    d.rig.display.Step([&] { EXPECT_TRUE(d.Open()) << "the dialog stays for another choice"; });
    d.Run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.config->boardInUse, 0);
    EXPECT_EQ(d.config->boardAddress, 0);
    EXPECT_FALSE(std::filesystem::exists(d.dir + BOARD_SETTINGS_FILE_NAME));
}

// Only the running program gives up the board. The file still names 0x300, so the next start-up
// check would find that address again.
TEST(BoardSettingsDialog, OkWithNoBoardClosesSilentlyAndKeepsTheSettingsFile) {
    DialogRig d(0x300);
    d.config->boardInUse = 1;
    // The temporary stream is closed at the end of this statement, so the record is on disk before
    // the dialog runs.
    std::ofstream(d.dir + BOARD_SETTINGS_FILE_NAME, std::ios::binary) << Record(0x300);
    Choose(d.rig, U'k');
    Choose(d.rig, U'o');
    d.Run();
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(d.config->boardInUse, 0);
    EXPECT_EQ(d.config->boardAddress, 0);
    EXPECT_EQ(d.Settings(), Record(0x300));
}

// Marking another choice changes the dialog alone; the Configuration is touched by OK, never by
// the mark.
TEST(BoardSettingsDialog, CancelAfterAnotherChoiceChangesNothing) {
    DialogRig d(0x300);
    d.config->boardInUse = 1;
    Choose(d.rig, U'2');
    Choose(d.rig, U'a');
    d.Run();
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(d.config->boardInUse, 1);
    EXPECT_EQ(d.config->boardAddress, 0x300);
    EXPECT_FALSE(std::filesystem::exists(d.dir + BOARD_SETTINGS_FILE_NAME));

    DialogRig again(d.config->boardAddress);
    EXPECT_EQ(again.dialog->SelectedAddress(), 0x300) << "a new dialog starts from boardAddress";
}

TEST(BoardSettingsDialog, AnUnwrittenSettingsFileIsReportedAndTheBoardStaysStarted) {
    DialogRig d;
    dos::ScopedFaultFs fs;
    // The rename is what puts the new file in place, so failing it leaves no settings file
    // although the record could be written.
    fs->FailNth(dos::FileOp::Rename, 1, EROFS, true);
    bool shown = false;
    Choose(d.rig, U'3');
    Choose(d.rig, U'o');
    d.rig.display.Step([&] { shown = d.Shows("Fehler beim Schreiben der Init-Datei."); });
    // This Enter closes the message, and the dialog closes with it: unlike a board that doesn't
    // start, a failed save doesn't ask for another choice.
    d.rig.display.Key(kit::KEY_ENTER);
    d.Run();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(d.config->boardInUse, 1);
    EXPECT_EQ(d.config->boardAddress, 0x300);
    EXPECT_FALSE(std::filesystem::exists(d.dir + BOARD_SETTINGS_FILE_NAME));
}

TEST(BoardSettingsDialog, ASettingsFileChangedByAnotherProgramIsKeptAndSaidSo) {
    DialogRig d;
    // The start-up check found no settings file; another program then saved one.
    const std::string other = std::string("\0\x20\x02", 3) + std::string(13, '\0');
    {
        // The inner block closes the stream, so the other program's record is complete before OK
        // compares the file.
        std::ofstream out(d.dir + BOARD_SETTINGS_FILE_NAME, std::ios::binary);
        out << other;
    }
    bool shown = false;
    Choose(d.rig, U'3');
    Choose(d.rig, U'o');
    d.rig.display.Step(
        [&] { shown = d.Shows("Die Init-Datei wurde inzwischen von einem anderen"); });
    d.rig.display.Key(kit::KEY_ENTER);
    d.Run();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(d.config->boardInUse, 1); // started for this run, as after a failed write
    EXPECT_EQ(d.Settings(), other);
    EXPECT_FALSE(std::filesystem::exists(d.dir + BOARD_SETTINGS_TEMP_NAME));
}

} // namespace
