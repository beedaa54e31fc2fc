// The crypt dialog's two forms as the screen shows them at 80 x 25.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/cipher/cipher_select.h"
#include "app/filecrypt/crypt_engine.h"
#include "tests/app/filecrypt/crypt_dialog_rig.h"

namespace {

// The tree lies under /tmp, whatever the environment names, so that the screens match.
[[maybe_unused]] const bool inTmp = ::setenv("TMPDIR", "/tmp", 1) == 0;

using dialog_test::DialogRig;

// The screen of the dialog opened on a small tree, with one file chosen (encrypted for
// the decryption form). The temporary
// folder's random name is replaced by a fixed one of the same length.
std::string ScreenOf(int encrypt) {
    // The dialog fills its lists as it is built, so the whole tree has to be on disk before Open;
    // a file made later would be missing from the expected screen.
    DialogRig d;
    d.File("Brief an Anna.txt");
    const std::string bank = d.File("bank.txt");
    // The decryption form refuses a plain file with a message box, which would cover the screen
    // that is compared. Encryption works in place, so "bank.txt" keeps its name and both forms
    // list the same files.
    if (encrypt == 0) {
        EXPECT_EQ(EncryptOneFile(bank, engine_test::kKey, true, CIPHER_SOFTWARE), 0);
    }
    d.File("rechnung-2026.pdf");
    d.Folder("alt");
    d.Folder("privat");
    // The drives are handed in rather than read from the machine, and the two extra mount points
    // need not exist because no step enters them. The second is 26 characters long, more than the
    // 14 cells of its column, so it is drawn as an ellipsis and its last 13 characters.
    d.Open(encrypt, "",
           {{"/", dos::DriveKind::Fixed},
            {"/media/anna/USB-STICK-32GB", dos::DriveKind::Removable},
            {"/mnt/netz", dos::DriveKind::Network}});
    // Posting only queues the event. The file is added and the screen copied once Run works
    // through the queue, in this order; with the step first, the list of chosen files would still
    // be empty in the copy.
    d.Post(CRYPT_ADD_FILE, "bank.txt");
    std::string screen;
    d.Step([&] { screen = d.kit.display.Text(); });
    d.Run();
    // The root has no '/' at its end, so its last component is the temporary folder's own name. An
    // empty name here would be found at every position and the loop below would not end.
    const std::string name = std::filesystem::path(d.root).filename().string();
    // The name stands on the screen twice, in the directory list and in the chosen file's path.
    // Every search starts from the beginning again, so the loop ends because the replacement does
    // not contain the random name. Equal length keeps the columns and the frame in place.
    for (std::size_t at; (at = screen.find(name)) != std::string::npos;)
        screen.replace(at, name.size(), std::string("velm-test-XXXXXX").substr(0, name.size()));
    return screen;
}

TEST(CryptDialogScreen, EncryptionForm) {
    // The text has 25 rows, the first and last of them empty, and carries no trailing blanks. In
    // the directory list each level is indented one column further and the dot marks the current
    // folder. "Brief an Anna.txt" stands before "bank.txt" because capitals sort ahead of small
    // letters. The board box is empty as no board was started here.
    EXPECT_EQ(ScreenOf(1),
              "\n"
              " ╔═[■]═════════════════════════ Verschlüsselung ══════════════════════════════╗\n"
              " ║ Laufwerke:        Verzeichnisse:             Dateien:                      ║\n"
              " ║  /             ▲   /                      ▲   Brief an Anna.txt          ▲ ║\n"
              " ║  …SB-STICK-32GB▒    tmp                   ▒   bank.txt                   ▒ ║\n"
              " ║  /mnt/netz     ▒  •  velm-test-XXXXXX     ▒   rechnung-2026.pdf          ▒ ║\n"
              " ║                ▒      alt                 ▒                              ▒ ║\n"
              " ║                ▒      privat              ▒                              ▒ ║\n"
              " ║                ▒                          ▒                              ▒ ║\n"
              " ║                ▒                          ▒                              ▒ ║\n"
              " ║                ▼                          ▼                              ▼ ║\n"
              " ║                                                                            ║\n"
              " ║ Schlüssel:  Erster             ▼             [ ] Board benutzen            ║\n"
              " ║                                              [X] Logdatei schreiben        ║\n"
              " ║ [ Hinzufügen ]  [ Alle hinzufügen  ]         [X] Dateisiegel erstellen     ║\n"
              " ║                                                                            ║\n"
              " ║ Ausgewählte Dateien:                                                       ║\n"
              " ║  /tmp/velm-test-XXXXXX/bank.txt                       ▲ [   Entfernen    ] ║\n"
              " ║                                                       ▒ [ Alle entfernen ] ║\n"
              " ║                                                       ▒                    ║\n"
              " ║                                                       ▒ [ Verschlüsseln  ] ║\n"
              " ║                                                       ▒ [   Schließen    ] ║\n"
              " ║                                                       ▼ [     Hilfe      ] ║\n"
              " ╚════════════════════════════════════════════════════════════════════════════╝\n"
              "\n");
}

TEST(CryptDialogScreen, DecryptionForm) {
    // Three places differ from the encryption form: the title, the label of the seal box and the
    // label of the start button. A change to the shared layout therefore has to be made in both
    // expected screens.
    EXPECT_EQ(ScreenOf(0),
              "\n"
              " ╔═[■]═════════════════════════ Entschlüsselung ══════════════════════════════╗\n"
              " ║ Laufwerke:        Verzeichnisse:             Dateien:                      ║\n"
              " ║  /             ▲   /                      ▲   Brief an Anna.txt          ▲ ║\n"
              " ║  …SB-STICK-32GB▒    tmp                   ▒   bank.txt                   ▒ ║\n"
              " ║  /mnt/netz     ▒  •  velm-test-XXXXXX     ▒   rechnung-2026.pdf          ▒ ║\n"
              " ║                ▒      alt                 ▒                              ▒ ║\n"
              " ║                ▒      privat              ▒                              ▒ ║\n"
              " ║                ▒                          ▒                              ▒ ║\n"
              " ║                ▒                          ▒                              ▒ ║\n"
              " ║                ▼                          ▼                              ▼ ║\n"
              " ║                                                                            ║\n"
              " ║ Schlüssel:  Erster             ▼             [ ] Board benutzen            ║\n"
              " ║                                              [X] Logdatei schreiben        ║\n"
              " ║ [ Hinzufügen ]  [ Alle hinzufügen  ]         [X] Dateisiegel prüfen        ║\n"
              " ║                                                                            ║\n"
              " ║ Ausgewählte Dateien:                                                       ║\n"
              " ║  /tmp/velm-test-XXXXXX/bank.txt                       ▲ [   Entfernen    ] ║\n"
              " ║                                                       ▒ [ Alle entfernen ] ║\n"
              " ║                                                       ▒                    ║\n"
              " ║                                                       ▒ [ Entschlüsseln  ] ║\n"
              " ║                                                       ▒ [   Schließen    ] ║\n"
              " ║                                                       ▼ [     Hilfe      ] ║\n"
              " ╚════════════════════════════════════════════════════════════════════════════╝\n"
              "\n");
}

} // namespace
