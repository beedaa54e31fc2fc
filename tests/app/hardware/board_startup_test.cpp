/*
 * Checks how the program starts a board, at program start from the settings file and later by a
 * given address, and how results become messages. StartBoard sets boardInUse and boardAddress
 * together: both on success, both to 0 on failure. CheckBoardAtStartup takes the address from the
 * file and leaves the file alone, while SaveBoardSettings writes it. Only 0x300 has an emulated
 * board, so other valid addresses test the failing start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/hardware/board_messages.h"
#include "app/hardware/board_startup.h"
#include "app/keys/configuration.h"
#include "boardlib/quadrel.h"
#include "platform/dos/fault_file_system.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

// The emulated bus plugs in its board at its first use: one sound board at 0x300 for
// this whole program, before any test runs.
[[maybe_unused]] const bool boardPlugged = ::setenv("QUADWIN_BOARD", "0x300", 1) == 0;

TEST(StartBoard, SetsTheBoardInUseOnlyWhenItStarts) {
    TempDir dir;
    Configuration config(dir.Path());
    EXPECT_EQ(StartBoard(config, 0x300), 0);
    EXPECT_EQ(config.boardInUse, 1);
    EXPECT_EQ(config.boardAddress, 0x300);

    // The library's own result must come through unchanged. The check after it makes sure that
    // this is an error and not two equal zeros.
    EXPECT_EQ(StartBoard(config, 0x220), INITQUADREL(0x220));
    EXPECT_NE(INITQUADREL(0x220), 0);
    EXPECT_EQ(config.boardInUse, 0);
    EXPECT_EQ(config.boardAddress, 0);

    // Address 0 means no board; it is answered with an error and leaves both fields at 0.
    EXPECT_EQ(StartBoard(config, 0), BOARD_E_NOADDR);
    EXPECT_EQ(config.boardInUse, 0);
    EXPECT_EQ(config.boardAddress, 0);
}

struct StartupCase {
    const char *what;
    std::string contents; // of RODURADA.INI; "-" for no file
    // A missing, short or invalid record gives 0, just like a board that started, so boardInUse
    // has to tell them apart. Only a valid address whose board doesn't start gives -1.
    std::int16_t result;
    std::uint16_t boardInUse;
    std::uint16_t boardAddress;
};

TEST(CheckBoardAtStartup, StartsTheBoardTheFileNamesOrStaysQuiet) {
    // Sets byte 0 and bytes 3 to 15 to the fill value and keeps the address in bytes 1 and 2, to
    // show that the others are ignored.
    auto record = [](std::uint16_t a, char fill = 0) {
        BoardSettingsRecord r = MakeBoardSettingsRecord(a);
        std::string s(r.begin(), r.end());
        s[0] = fill;
        for (std::size_t i = 3; i < s.size(); ++i)
            s[i] = fill;
        return s;
    };
    const StartupCase cases[] = {
        {"no file", "-", 0, 0, 0},
        {"board at 0x300", record(0x300), 0, 1, 0x300},
        {"0x300, other bytes set", record(0x300, '\x7f'), 0, 1, 0x300},
        {"15 bytes", record(0x300).substr(0, 15), 0, 0, 0},
        {"invalid 0x280", record(0x280), 0, 0, 0},
        {"valid 0x200, no board there", record(0x200), -1, 0, 0},
    };
    for (const StartupCase &c : cases) {
        TempDir dir;
        if (c.contents != "-")
            WriteFile(dir / "RODURADA.INI", c.contents);
        Configuration config(dir.Path());
        EXPECT_EQ(CheckBoardAtStartup(config), c.result) << c.what;
        EXPECT_EQ(config.boardInUse, c.boardInUse) << c.what;
        EXPECT_EQ(config.boardAddress, c.boardAddress) << c.what;
        if (c.contents != "-") {
            // Even a record that can't be used stays on disk as it was.
            EXPECT_EQ(ReadFile(dir / "RODURADA.INI"), c.contents) << c.what;
        }
    }
}

TEST(SaveBoardSettings, WritesTheRecordInTheProgramDirectory) {
    TempDir dir;
    Configuration config(dir.Path());
    ASSERT_EQ(SaveBoardSettings(config, MakeBoardSettingsRecord(0x220)), 0);
    // The length is given because the text contains zero bytes, the first at its very start.
    const std::string want("\x00\x20\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16);
    EXPECT_EQ(ReadFile(dir / "RODURADA.INI"), want);
}

TEST(SaveBoardSettings, ReportsAFailedWrite) {
    TempDir dir;
    Configuration config(dir.Path());
    dos::ScopedFaultFs fs;
    fs->FailNth(dos::FileOp::Write, 1, ENOSPC, true);
    EXPECT_EQ(SaveBoardSettings(config, MakeBoardSettingsRecord(0x220)), -1);
    // There was no file before, so a failed save must not leave a partial one behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.INI"));
}

TEST(BoardResultText, NamesLockedSelfTestAndAccessAndCallsEveryOtherResultGeneral) {
    // The results lie above 32767, so they are held unsigned; as signed 16-bit numbers they would
    // turn negative and no longer equal the constants.
    const std::pair<std::uint16_t, const char *> cases[] = {
        {BOARD_E_LOCKED, "Der Board-Zugriff ist gesperrt."},
        {BOARD_E_SELFTEST, "Board-DES-Fehler."},
        {BOARD_E_ACCESS, "Board-Zugriffs-Fehler."},
        {BOARD_E_FAULT, "Allgemeiner Board-Fehler."},
        {BOARD_E_AREA, "Allgemeiner Board-Fehler."},
        {BOARD_E_TIMEOUT, "Allgemeiner Board-Fehler."},
        {BOARD_E_NOADDR, "Allgemeiner Board-Fehler."},
        {1, "Allgemeiner Board-Fehler."},
    };
    for (const auto &[result, text] : cases)
        EXPECT_STREQ(BoardResultText(result), text) << result;
    // Fixes the numbers themselves, since the table above would still pass if a constant changed
    // its value.
    EXPECT_EQ(BOARD_E_LOCKED, 33604u);
    EXPECT_EQ(BOARD_E_SELFTEST, 33715u);
    EXPECT_EQ(BOARD_E_ACCESS, 33780u);
}

} // namespace
