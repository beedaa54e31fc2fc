// The crypt dialog with the emulated board plugged in at 0x300 and started at start-up:
// the board box is usable and checked, and a run with it encrypts what the software
// cipher decrypts. A process of its own, as the board is plugged in through the
// environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/cipher/cipher_select.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/hardware/board_settings_file.h"
#include "app/hardware/board_startup.h"
#include "tests/app/filecrypt/crypt_dialog_rig.h"

namespace {

[[maybe_unused]] const bool boardPlugged = ::setenv("QUADWIN_BOARD", "0x300", 1) == 0;

using dialog_test::DialogRig;

void StartUpWithTheBoard(DialogRig &d) {
    const BoardSettingsRecord r = MakeBoardSettingsRecord(0x300);
    WriteFile(d.program / BOARD_SETTINGS_FILE_NAME, std::string(r.begin(), r.end()));
    ASSERT_EQ(CheckBoardAtStartup(d.config), 0);
    ASSERT_EQ(d.config.boardInUse, 1);
}

TEST(CryptDialogBoard, AStartedBoardIsCheckedUsableAndItsBoxSwitchesIt) {
    DialogRig d;
    StartUpWithTheBoard(d);
    CryptDialog &dialog = d.Open();
    kit::Object *box = dialog.Find(CRYPT_BOARD_BOX);
    EXPECT_TRUE(box->IsSelected());
    EXPECT_TRUE(box->IsSelectable());
    EXPECT_EQ(dialog.Cipher(), CIPHER_BOARD);
    std::vector<std::uint16_t> ciphers;
    d.Key(U'b', kit::MOD_ALT);
    d.Step([&] { ciphers.push_back(dialog.Cipher()); });
    d.Post(CRYPT_TOGGLE_BOARD);
    d.Step([&] { ciphers.push_back(dialog.Cipher()); });
    d.Run();
    EXPECT_EQ(ciphers, (std::vector<std::uint16_t>{CIPHER_SOFTWARE, CIPHER_BOARD}));
    EXPECT_TRUE(box->IsSelected());
}

TEST(CryptDialogBoard, ARunWithTheBoardEncryptsWhatSoftwareDecrypts) {
    DialogRig d;
    StartUpWithTheBoard(d);
    const std::string plain = engine_test::Pattern(70000);
    const std::string path = d.File("gross.bin", plain);
    d.Open();
    d.Post(CRYPT_ADD_FILE, "gross.bin");
    d.Post(CRYPT_START);
    d.Run();
    ASSERT_NE(ReadFile(path), plain);
    EXPECT_EQ(DecryptOneFile(path, engine_test::kKey, true, CIPHER_SOFTWARE), 0);
    EXPECT_EQ(ReadFile(path), plain);
}

} // namespace
