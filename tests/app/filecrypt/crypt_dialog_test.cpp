// The crypt dialog in a real temporary folder tree on the headless display: its two forms
// and options, adding and removing files with their checks and the 512-file limit,
// moving through folders and drives, the start of a run, and the working directory
// brought back when the dialog goes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/cipher/cipher_select.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/directory_list.h"
#include "platform/kit/environment.h"
#include "platform/kit/help_system.h"
#include "tests/app/filecrypt/crypt_dialog_rig.h"
#include "tests/e2e/program_rig.h"

namespace {

using dialog_test::DialogRig;
using engine_test::kKey;

// The file is encrypted in place, so the returned path names a file that the decryption form
// accepts and the encryption form refuses. Call it before Open if the file is to appear in the
// file list.
std::string Encrypted(DialogRig &d, const std::string &relative) {
    const std::string path = d.File(relative, "schon verschlüsselt\n");
    EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), 0);
    return path;
}

TEST(CryptDialog, BothFormsSetTitleStartLabelSealTextAndTheirDefaults) {
    // The '~' in a label stands before its hot letter and is not drawn: "Dateisie~gel prüfen"
    // answers to Alt+G. Text() returns the label with the tilde still in it.
    const struct {
        int encrypt;
        const char *title, *start, *seal;
        std::uint16_t mode;
    } cases[] = {
        {1, "Verschlüsselung", "~Verschlüsseln", "Dateisie~gel erstellen", CRYPT_MODE_ENCRYPT},
        {0, "Entschlüsselung", "~Entschlüsseln", "Dateisie~gel prüfen", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        DialogRig d;
        // Nothing is run here, so the checks below see what building the dialog sets up by itself,
        // before any event is handled.
        CryptDialog &dialog = d.Open(c.encrypt);
        EXPECT_EQ(dialog.Title(), c.title);
        EXPECT_EQ(dialog.Find(CRYPT_START_BUTTON)->Text(), c.start);
        EXPECT_EQ(dialog.Find(CRYPT_SEAL_BOX)->Text(), c.seal);
        EXPECT_TRUE(d.Checked(CRYPT_SEAL_BOX));
        EXPECT_EQ(dialog.Mode(), c.mode);
        EXPECT_EQ(dialog.SealOption(), 1);
        EXPECT_EQ(dialog.KeyIndex(), 0);
        EXPECT_EQ(dialog.ChosenCount(), 0);
        // This compares equal only because the rig takes the canonical path of the tree; a
        // temporary folder reached through a symbolic link would otherwise have two spellings.
        EXPECT_EQ(dialog.CurrentDirectory(), d.root);
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(kit::MousePointer(), kit::POINTER_ARROW);
        EXPECT_EQ(d.Texts(CRYPT_KEY_CHOOSER),
                  (std::vector<std::string>{dialog_test::kFirstKey, dialog_test::kSecondKey}));
    }
}

TEST(CryptDialog, WithoutABoardTheBoardBoxIsOffAndCannotBeUsed) {
    DialogRig d;
    CryptDialog &dialog = d.Open();
    kit::Object *box = dialog.Find(CRYPT_BOARD_BOX);
    EXPECT_FALSE(box->IsSelected());
    EXPECT_FALSE(box->IsSelectable());
    d.Key(U'b', kit::MOD_ALT);
    // The posted event does not pass through the box, so a box that cannot be selected is not
    // enough to stop it. The dialog has to ignore the event itself, which is why the key and the
    // event are both tried.
    d.Post(CRYPT_TOGGLE_BOARD);
    d.Run();
    EXPECT_FALSE(dialog.UseBoard());
    EXPECT_FALSE(box->IsSelected());
    EXPECT_EQ(dialog.Cipher(), CIPHER_SOFTWARE);
}

TEST(CryptDialog, LoggingIsOnAtEveryOpening) {
    DialogRig d;
    // Logging starts switched off, so the 1 found after opening can only come from the dialog.
    d.config.logEnabled = 0;
    {
        // The reference lives in its own block because the second Open below destroys this dialog.
        CryptDialog &dialog = d.Open();
        EXPECT_EQ(d.config.logEnabled, 1);
        EXPECT_TRUE(d.Checked(CRYPT_LOG_BOX));
        EXPECT_TRUE(dialog.LogEnabled());
        d.Key(U'l', kit::MOD_ALT); // the box itself
        d.Run();
        EXPECT_EQ(d.config.logEnabled, 0);
        EXPECT_FALSE(d.Checked(CRYPT_LOG_BOX));
    }
    // Open builds the new dialog before the old one is destroyed. The check that follows therefore
    // also shows that the old dialog's end does not switch logging off again.
    d.Open();
    EXPECT_EQ(d.config.logEnabled, 1) << "switched on again by the next opening";
    EXPECT_TRUE(d.Checked(CRYPT_LOG_BOX));
}

TEST(CryptDialog, OptionsFollowTheirEventsAndTheirBoxes) {
    DialogRig d;
    CryptDialog &dialog = d.Open(0);
    std::vector<std::pair<int, bool>> seen;
    // Each call queues one step that records both options, each paired with the state of its box,
    // so an option that changes without its box, or the other way round, shows up as a mismatched
    // pair.
    auto note = [&] {
        d.Step([&] {
            seen.push_back({dialog.SealOption(), d.Checked(CRYPT_SEAL_BOX)});
            seen.push_back({d.config.logEnabled, d.Checked(CRYPT_LOG_BOX)});
        });
    };
    // Both options start at 1. The two events switch them to 0 and the boxes must follow; the two
    // keys then act on the boxes and the options must follow back to 1.
    d.Post(CRYPT_TOGGLE_SEAL);
    d.Post(CRYPT_TOGGLE_LOG); // as a batch run posts it after a failed log write
    note();
    d.Key(U'g', kit::MOD_ALT);
    d.Key(U'l', kit::MOD_ALT);
    note();
    d.Run();
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, bool>>{{0, false}, {0, false}, {1, true}, {1, true}}));
}

TEST(CryptDialog, AFileAddedTwiceCountsOnce) {
    DialogRig d;
    // Two names that differ only in case are two files, which needs a file system that tells them
    // apart.
    d.File("brief.txt");
    d.File("Brief.txt");
    CryptDialog &dialog = d.Open();
    d.Post(CRYPT_ADD_FILE, "brief.txt");
    d.Post(CRYPT_ADD_FILE, "brief.txt");
    // Both entries are marked although brief.txt is already chosen, so the add that follows meets
    // one duplicate and one new file. The count goes from 1 to 2, and the duplicate loses its mark
    // as well.
    d.Step([&] { d.List(CRYPT_FILE_LIST).SelectAll(); });
    d.Post(CRYPT_ADD_SELECTED);
    d.Run();
    // The chosen list keeps the order of adding: brief.txt comes first here, while the sorted file
    // list has Brief.txt ahead of it.
    EXPECT_EQ(d.Texts(CRYPT_CHOSEN_LIST),
              (std::vector<std::string>{d.root + "/brief.txt", d.root + "/Brief.txt"}))
        << "names keep their case";
    EXPECT_EQ(dialog.ChosenCount(), 2);
    EXPECT_TRUE(d.List(CRYPT_FILE_LIST).SelectedIndexes().empty()) << "added entries are unmarked";
}

TEST(CryptDialog, At511ChosenTwoMoreAddTheFirstAndReportTheSecond) {
    DialogRig d;
    char name[16];
    // The three-digit names f000 to f512 sort in numeric order, so entry i of the file list is
    // file i. The tests of indexes and of the last chosen name rely on that.
    for (int i = 0; i < 513; ++i) {
        std::snprintf(name, sizeof name, "f%03d", i);
        d.File(name);
    }
    CryptDialog &dialog = d.Open();
    kit::VerticalList &files = d.List(CRYPT_FILE_LIST);
    for (int i = 0; i < 511; ++i)
        files.SelectEntry(i, true);
    d.Post(CRYPT_ADD_SELECTED);
    // With 511 files chosen, entry 511 becomes the 512th and fills the list, and entry 512 is the
    // one refused. The marks are set in a step because the first add has to be finished and
    // counted before them.
    d.Step([&] {
        EXPECT_EQ(dialog.ChosenCount(), 511);
        files.SelectEntry(511, true);
        files.SelectEntry(512, true);
    });
    d.Post(CRYPT_ADD_SELECTED);
    std::string message;
    // The message box runs inside the handling of the add event and takes the queued input from
    // there. The step therefore sees the box on the screen, and the Enter after it closes the box.
    d.Step([&] { message = d.kit.display.Text(); });
    d.Key(kit::KEY_ENTER);
    d.Run();
    EXPECT_NE(message.find(TOO_MANY_FILES_TEXT), std::string::npos) << message;
    EXPECT_NE(message.find(" Fehler "), std::string::npos) << message;
    EXPECT_EQ(dialog.ChosenCount(), MAX_CHOSEN_FILES);
    const auto chosen = d.Texts(CRYPT_CHOSEN_LIST);
    ASSERT_EQ(chosen.size(), 512u);
    EXPECT_EQ(chosen.back(), d.root + "/f511");
}

TEST(CryptDialog, AddAllThatWouldPassTheLimitAddsNothing) {
    // Adding all is decided as a whole, unlike adding marked files one by one: 200 chosen and 400
    // more make 600, past 512, so none is added although 312 would still fit.
    DialogRig d;
    char name[16];
    for (int i = 0; i < 200; ++i) {
        std::snprintf(name, sizeof name, "a/f%03d", i);
        d.File(name);
    }
    for (int i = 0; i < 400; ++i) {
        std::snprintf(name, sizeof name, "b/g%03d", i);
        d.File(name);
    }
    CryptDialog &dialog = d.Open(1, "a");
    d.Post(CRYPT_ADD_ALL);
    // Changing the folder refills the file list but leaves the chosen files alone, so the 200 from
    // "a" still count when "b" is added.
    d.Post(CRYPT_DIRECTORY, d.root + "/b");
    d.Post(CRYPT_ADD_ALL);
    bool reported = false;
    d.Step([&] { reported = d.Shows(TOO_MANY_FILES_TEXT); });
    d.Key(kit::KEY_ENTER);
    d.Run();
    EXPECT_TRUE(reported);
    EXPECT_EQ(dialog.ChosenCount(), 200);
    EXPECT_EQ(d.Texts(CRYPT_CHOSEN_LIST).back(), d.root + "/a/f199");
}

TEST(CryptDialog, ARefusedFileWithOkIsSkippedWithAbbruchAddingStops) {
    const struct {
        const char *answer;
        char32_t key;
        int modifiers;
        std::vector<std::string> added;
    } cases[] = {
        {"OK", kit::KEY_ENTER, 0, {"a.txt", "c.txt"}},
        {"Abbruch", U'a', kit::MOD_ALT, {"a.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        DialogRig d;
        d.File("a.txt");
        // The encrypted file is second in name order, so one good file is added before the message
        // and one is still waiting after it. Only this position tells skipping apart from
        // stopping.
        Encrypted(d, "b.txt");
        d.File("c.txt");
        CryptDialog &dialog = d.Open(1);
        d.List(CRYPT_FILE_LIST).SelectAll();
        d.Post(CRYPT_ADD_SELECTED);
        std::string message;
        d.Step([&] { message = d.kit.display.Text(); });
        // The key goes to the message box while that is open. In the dialog itself Alt+A is the
        // hot key of "Alle hinzufügen", so the same letter has another effect once the box is
        // gone.
        d.Key(c.key, c.modifiers);
        d.Run();
        EXPECT_NE(message.find("Die Datei ist bereits verschlüsselt:"), std::string::npos);
        std::vector<std::string> expected;
        for (const std::string &n : c.added)
            expected.push_back(d.root + "/" + n);
        // Abbruch ends the adding but takes nothing back: a.txt, added before the message, stays
        // chosen.
        EXPECT_EQ(d.Texts(CRYPT_CHOSEN_LIST), expected);
        EXPECT_EQ(dialog.ChosenCount(), static_cast<int>(expected.size()));
    }
}

TEST(CryptDialog, AnEncryptedFileJoinsTheDecryptionForm) {
    DialogRig d;
    const std::string path = Encrypted(d, "b.txt");
    d.File("klar.txt");
    CryptDialog &dialog = d.Open(0);
    d.Post(CRYPT_ADD_FILE, "b.txt");
    // The check is the reverse of the one in the encryption form: here the plain file is refused,
    // and the encrypted one chosen before it stays.
    d.Post(CRYPT_ADD_FILE, "klar.txt");
    bool refused = false;
    d.Step([&] { refused = d.Shows("Die Datei ist nicht verschlüsselt:"); });
    d.Key(kit::KEY_ENTER);
    d.Run();
    EXPECT_TRUE(refused);
    EXPECT_EQ(d.Texts(CRYPT_CHOSEN_LIST), std::vector<std::string>{path});
    EXPECT_EQ(dialog.ChosenCount(), 1);
}

TEST(CryptDialog, RemovingChosenFiles) {
    DialogRig d;
    for (const char *n : {"a", "b", "c", "d"})
        d.File(n);
    CryptDialog &dialog = d.Open();
    kit::VerticalList &chosen = d.List(CRYPT_CHOSEN_LIST);
    std::vector<std::vector<std::string>> seen;
    // The list is copied at three moments of the run. The steps hold references to local
    // variables, which is sound because Run works through them before this test returns.
    auto note = [&] { d.Step([&] { seen.push_back(d.Texts(CRYPT_CHOSEN_LIST)); }); };
    d.Post(CRYPT_ADD_ALL);
    // Marking entries 0 and 2 leaves a gap on purpose. Once "a" is removed, "c" moves from index 2
    // to 1, so a removal that went on with the old indexes would take "d" instead.
    d.Step([&] {
        chosen.SelectEntry(0, true);
        chosen.SelectEntry(2, true);
    });
    d.Post(CRYPT_REMOVE_SELECTED);
    note();
    // A single removal names the file by its full path, as the chosen list shows it, whereas
    // adding takes a name relative to the current folder.
    d.Post(CRYPT_REMOVE_FILE, d.root + "/d");
    note();
    // A file that was removed can be chosen again; this also gives the removal of all files two
    // entries to clear.
    d.Post(CRYPT_ADD_FILE, "a");
    d.Post(CRYPT_REMOVE_ALL);
    note();
    d.Run();
    const std::string r = d.root;
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{r + "/b", r + "/d"}, {r + "/b"}, {}}));
    EXPECT_EQ(dialog.ChosenCount(), 0);
}

TEST(CryptDialog, ListsAreSortedByNameWithoutDotEntries) {
    DialogRig d;
    for (const char *n : {"b.txt", "A.txt", "a.txt", ".versteckt", "c d.txt", "x\nneu"})
        d.File(n);
    for (const char *n : {"Zettel", "akten", ".git", "Akten"})
        d.Folder(n);
    d.Open();
    EXPECT_EQ(d.Texts(CRYPT_FILE_LIST),
              (std::vector<std::string>{"A.txt", "a.txt", "b.txt", "c d.txt", "x\nneu"}));
    std::vector<std::string> expected = {"/"};
    // Iterating over an absolute path yields "/" as its first part, which is already in the list.
    // For /tmp/x the entries become "/", "tmp", "x" and then the subfolders.
    for (const auto &part : std::filesystem::path(d.root))
        if (part != "/")
            expected.push_back(part.string());
    // "Zettel" stands before "akten" because names are ordered by their bytes, where capitals come
    // first.
    for (const char *n : {"Akten", "Zettel", "akten"})
        expected.push_back(n);
    EXPECT_EQ(d.Texts(CRYPT_DIRECTORY_LIST), expected);
    const kit::VerticalList &dirs = d.List(CRYPT_DIRECTORY_LIST);
    // Three subfolders follow the current folder's entry, and one more is taken off as indexes
    // start at 0. With six entries that gives 6 - 4 = 2.
    const int here = static_cast<int>(expected.size()) - 4;
    EXPECT_EQ(dirs.CurrentIndex(), here) << "the current directory's entry";
    EXPECT_EQ(dirs.SelectedIndexes(), std::vector<int>{here});
    // The flag separates the folders on the way down to the current one from its subfolders, which
    // carry 0.
    EXPECT_EQ(dirs.EntryUserFlags(here), PATH_ENTRY_FLAG);
    EXPECT_EQ(dirs.EntryUserFlags(here + 1), 0u);
    EXPECT_TRUE(dirs.compareFunction) << "the window file binds DirectoryCompare";
}

TEST(CryptDialog, DownIntoASubdirectoryUpThroughAPathEntryAndToTheRoot) {
    DialogRig d;
    d.File("briefe/bank.txt");
    d.Folder("briefe/alt");
    CryptDialog &dialog = d.Open();
    std::vector<std::string> cwd, shown, files;
    auto note = [&] {
        d.Step([&] {
            cwd.push_back(WorkingDirectory());
            shown.push_back(dialog.CurrentDirectory());
            // The root of the machine may hold no files at all, so an empty list is recorded as an
            // empty string. What stands there differs between machines, which is why only the
            // first of these names is checked.
            files.push_back(d.Texts(CRYPT_FILE_LIST).empty() ? "" : d.Texts(CRYPT_FILE_LIST)[0]);
        });
    };
    d.Key(U'n', kit::MOD_ALT); // the directory list
    d.Key(kit::KEY_END);       // "briefe", the last entry
    d.Key(kit::KEY_ENTER);
    note();
    // Entering "briefe" makes it the current entry, with its parent directly above and "alt"
    // below. One step up is therefore the parent folder.
    d.Key(kit::KEY_UP); // from "briefe", the current one, to the tree's root
    d.Key(kit::KEY_ENTER);
    note();
    d.Key(kit::KEY_HOME);
    d.Key(kit::KEY_ENTER);
    note();
    d.Run();
    const std::string b = d.root + "/briefe";
    EXPECT_EQ(cwd, (std::vector<std::string>{b, d.root, "/"}));
    // The folder the dialog reports must agree with the working directory of the process after
    // each move, as relative names are looked up there.
    EXPECT_EQ(shown, cwd);
    EXPECT_EQ(files.front(), "bank.txt");
    EXPECT_EQ(d.Texts(CRYPT_DIRECTORY_LIST).front(), "/");
}

TEST(CryptDialog, ADriveChangeEntersItsMountPointAndAnUnenterableOneChangesNothing) {
    DialogRig d;
    d.File("stick/foto.jpg");
    d.File("stick/urlaub/strand.jpg");
    d.File("hier.txt");
    const std::vector<dos::Drive> drives = {{"/", dos::DriveKind::Fixed},
                                            {d.root + "/fehlt", dos::DriveKind::Network},
                                            {d.root + "/stick", dos::DriveKind::Removable}};
    CryptDialog &dialog = d.Open(1, "", drives);
    EXPECT_EQ(dialog.CurrentDrive(), 0);
    EXPECT_EQ(d.List(CRYPT_DRIVE_LIST).CurrentIndex(), 0);
    std::vector<std::string> cwd, firstFile;
    std::vector<int> drive;
    auto note = [&] {
        d.Step([&] {
            cwd.push_back(WorkingDirectory());
            firstFile.push_back(d.Texts(CRYPT_FILE_LIST).at(0));
            drive.push_back(d.List(CRYPT_DRIVE_LIST).CurrentIndex());
        });
    };
    // The failed change puts the list back on entry 0, so from there it takes two steps down to
    // reach the stick at entry 2. Space and Enter both enter a drive.
    d.Key(U'w', kit::MOD_ALT); // the drive list
    d.Key(kit::KEY_DOWN);
    d.Key(U' '); // the missing one
    note();
    d.Key(kit::KEY_DOWN);
    d.Key(kit::KEY_DOWN);
    d.Key(kit::KEY_ENTER); // the stick
    note();
    // The event takes a name relative to the current folder. It leaves the focus on the drive
    // list, so the Enter that follows acts on the stick's entry and leads from "urlaub" back to
    // the mount point.
    d.Post(CRYPT_DIRECTORY, "urlaub");
    note();
    d.Key(kit::KEY_ENTER); // the stick again: back at its mount point
    note();
    d.Run();
    const std::string stick = d.root + "/stick";
    EXPECT_EQ(cwd, (std::vector<std::string>{d.root, stick, stick + "/urlaub", stick}));
    EXPECT_EQ(firstFile,
              (std::vector<std::string>{"hier.txt", "foto.jpg", "strand.jpg", "foto.jpg"}));
    // The first 0 is the selection brought back after the missing drive; the folder change within
    // the stick leaves the drive at 2.
    EXPECT_EQ(drive, (std::vector<int>{0, 2, 2, 2}));
    EXPECT_EQ(dialog.CurrentDrive(), 2);
}

// Folders this user may not enter or read, or that went: nothing changes.
void ExpectUnenterableFoldersChangeNothing() {
    DialogRig d;
    d.File("hier.txt");
    const std::string closed = d.Folder("zu");
    const std::string passOnly = d.Folder("nurdurch");
    const std::string gone = d.Folder("weg");
    // Mode 0 forbids entering the folder. Mode 0111 permits entering but not listing it, so a
    // successful chdir alone does not prove that a folder can be shown.
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    ASSERT_EQ(::chmod(passOnly.c_str(), 0111), 0);
    CryptDialog &dialog = d.Open();
    const auto files = d.Texts(CRYPT_FILE_LIST);
    const auto dirs = d.Texts(CRYPT_DIRECTORY_LIST);
    // The folder goes after the dialog has listed it, so its entry is still there when it is asked
    // for.
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    for (const char *name : {"zu", "nurdurch", "weg"}) {
        d.Post(CRYPT_DIRECTORY, name);
        // The name is captured by value because the step runs later, in Run, when the loop
        // variable no longer exists. The other captures outlive the run.
        d.Step([&, name] {
            EXPECT_EQ(WorkingDirectory(), d.root) << name;
            EXPECT_EQ(dialog.CurrentDirectory(), d.root) << name;
            EXPECT_EQ(d.Texts(CRYPT_FILE_LIST), files) << name;
            EXPECT_EQ(d.Texts(CRYPT_DIRECTORY_LIST), dirs) << name;
        });
    }
    d.Run();
}

TEST(CryptDialog, AFolderThatCannotBeEnteredChangesNothing) {
    if (::geteuid() != 0) {
        ExpectUnenterableFoldersChangeNothing();
        return;
    }
    // The superuser enters every folder: the check runs as another user.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user id is given up, the process may no longer
        // change its group.
        if (::setgid(e2e::kUnprivilegedId) != 0 || ::setuid(e2e::kUnprivilegedId) != 0)
            ::_exit(2);
        ExpectUnenterableFoldersChangeNothing();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    // The child's test results stay in its own memory, so only the exit status tells the parent: 0
    // for success, 1 for a failed check, 2 if the user could not be changed. A child ended by a
    // signal fails WIFEXITED.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run as another user failed (its output is above)";
}

TEST(CryptDialog, TheKeyChooserPicksTheKeyByName) {
    DialogRig d;
    CryptDialog &dialog = d.Open();
    std::vector<int> picked;
    d.Key(U's', kit::MOD_ALT);
    d.Key(kit::KEY_DOWN);
    d.Step([&] { picked.push_back(dialog.KeyIndex()); });
    // There are two keys, so another step down from the second wraps round to the first. The
    // choice follows the arrow keys at once, without Enter.
    d.Key(kit::KEY_DOWN);
    d.Step([&] { picked.push_back(dialog.KeyIndex()); });
    d.Post(CRYPT_KEY, "Unbekannt");
    d.Step([&] { picked.push_back(dialog.KeyIndex()); });
    d.Post(CRYPT_KEY, dialog_test::kSecondKey);
    d.Run();
    EXPECT_EQ(picked, (std::vector<int>{1, 0, 0})) << "an unknown name keeps the key";
    EXPECT_EQ(dialog.KeyIndex(), 1);
    EXPECT_EQ(dialog.KeyName(), dialog_test::kSecondKey);
    EXPECT_EQ(std::memcmp(dialog.KeyValue(), engine_test::kOtherKey, 8), 0);
}

TEST(CryptDialog, AFullSixteenCharacterNameWithAnUmlautIsShownAndFoundWhole) {
    DialogRig d;
    // The name fills the 16-byte field completely, so it has to be read by length and not up to a
    // zero byte. On the screen and in events it is UTF-8, where the ü takes two bytes; KeyName
    // returns the stored bytes.
    d.AddKey("Hausschl\xFCssel-16", engine_test::kKey); // Windows-1252, 16 bytes, no zero
    CryptDialog &dialog = d.Open();
    EXPECT_EQ(d.Texts(CRYPT_KEY_CHOOSER).back(), "Hausschlüssel-16");
    d.Post(CRYPT_KEY, "Hausschlüssel-16");
    d.Run();
    EXPECT_EQ(dialog.KeyIndex(), 2);
    EXPECT_EQ(dialog.KeyName(), "Hausschl\xFCssel-16");
}

TEST(CryptDialog, KeysOnlyLetterSearchSpaceAndEnterInTheLists) {
    DialogRig d;
    for (const char *n : {"apfel", "banane", "birne", "Kiwi"})
        d.File(n);
    CryptDialog &dialog = d.Open();
    std::vector<std::string> current;
    auto note = [&] {
        d.Step([&] {
            const kit::VerticalList &l = d.List(CRYPT_FILE_LIST);
            current.push_back(l.EntryText(l.CurrentIndex()));
        });
    };
    d.Key(U'd', kit::MOD_ALT); // the file list
    // Typing a letter moves to the next entry that begins with it: the first "b" finds "banane",
    // the second goes on to "birne".
    d.Type("b");
    note();
    d.Type("b");
    note();
    // Space marks the entry without adding it. Enter on "Kiwi" then adds only the current entry
    // and leaves "birne" marked for the Hinzufügen button.
    d.Key(U' '); // marks "birne"
    d.Type("k"); // "Kiwi": letters fold
    note();
    d.Key(kit::KEY_ENTER);     // adds "Kiwi"
    d.Key(U'z', kit::MOD_ALT); // Hinzufügen: the marked "birne"
    d.Key(U'u', kit::MOD_ALT); // the chosen files
    // The chosen list holds "Kiwi" and then "birne" at this point, with the first as current
    // entry, so "birne" is left.
    d.Key(kit::KEY_ENTER);     // removes the current one, "Kiwi"
    d.Run();
    EXPECT_EQ(current, (std::vector<std::string>{"banane", "birne", "Kiwi"}));
    EXPECT_EQ(d.Texts(CRYPT_CHOSEN_LIST), std::vector<std::string>{d.root + "/birne"});
    EXPECT_EQ(dialog.ChosenCount(), 1);
}

TEST(CryptDialog, TabReachesEveryControlOnceAndShiftTabGoesBack) {
    DialogRig d;
    d.File("a");
    CryptDialog &dialog = d.Open();
    constexpr int kStops = 14; // 4 lists and the key chooser, 2 boxes, 7 buttons
    std::vector<kit::Object *> forward, back;
    // One Tab more than there are stops, so the fifteenth must land where the first did. The round
    // starts at the stop after the one focused on opening.
    for (int i = 0; i <= kStops; ++i) {
        d.Key(kit::KEY_TAB);
        d.Step([&] { forward.push_back(dialog.Current()); });
    }
    // The focus is on the first stop of the round here. Going back visits the last stop first and
    // reaches the first again after 14 keys, which is exactly the round reversed.
    for (int i = 0; i < kStops; ++i) {
        d.Key(kit::KEY_BACKTAB);
        d.Step([&] { back.push_back(dialog.Current()); });
    }
    d.Run();
    ASSERT_EQ(forward.size(), static_cast<std::size_t>(kStops + 1));
    EXPECT_EQ(forward[kStops], forward[0]) << "round after the last stop";
    const std::vector<kit::Object *> round(forward.begin(), forward.begin() + kStops);
    for (kit::Object *o : round)
        EXPECT_EQ(std::count(round.begin(), round.end(), o), 1) << o->Text();
    for (int number : {CRYPT_DRIVE_LIST, CRYPT_DIRECTORY_LIST, CRYPT_FILE_LIST, CRYPT_KEY_CHOOSER,
                       CRYPT_LOG_BOX, CRYPT_SEAL_BOX, CRYPT_CHOSEN_LIST, CRYPT_START_BUTTON})
        EXPECT_EQ(std::count(round.begin(), round.end(), dialog.Find(number)), 1) << number;
    EXPECT_EQ(std::count(round.begin(), round.end(), dialog.Find(CRYPT_BOARD_BOX)), 0)
        << "no stop on the unusable board box";
    // Back from the first stop again: the round in reverse.
    EXPECT_EQ(back, std::vector<kit::Object *>(round.rbegin(), round.rend()));
}

// Each hot letter reaches its control; a prompt's letter the list or chooser after it.
TEST(CryptDialog, EveryHotLetterReachesItsControl) {
    const struct {
        char32_t letter;
        int number; // the control's number, or 0 for a button found by its label
        const char *label;
    } cases[] = {
        {U'w', CRYPT_DRIVE_LIST, ""},  {U'n', CRYPT_DIRECTORY_LIST, ""},
        {U'd', CRYPT_FILE_LIST, ""},   {U's', CRYPT_KEY_CHOOSER, ""},
        {U'l', CRYPT_LOG_BOX, ""},     {U'g', CRYPT_SEAL_BOX, ""},
        {U'u', CRYPT_CHOSEN_LIST, ""}, {U'z', 0, "Hin~zufügen"},
        {U'a', 0, "~Alle hinzufügen"}, {U'f', 0, "Ent~fernen"},
        {U'r', 0, "Alle entfe~rnen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<char>(c.letter));
        // The tree is empty, so the buttons that a letter presses find no files to add or remove,
        // and only the focus changes.
        DialogRig d;
        CryptDialog &dialog = d.Open();
        kit::Object *current = nullptr;
        d.Key(c.letter, kit::MOD_ALT);
        d.Step([&] { current = dialog.Current(); });
        d.Run();
        // Stops here if the step never ran or nothing had the focus, as the pointer is used below.
        ASSERT_NE(current, nullptr);
        if (c.number != 0)
            EXPECT_EQ(current->number, c.number);
        else
            EXPECT_EQ(current->Text(), c.label);
    }
}

TEST(CryptDialog, StartRunsTheChosenFilesAndEmptiesTheListWhateverTheOutcome) {
    DialogRig d;
    const std::string a = d.File("a.txt", "erste Datei\n");
    const std::string b = d.File("b.txt", "zweite Datei\n");
    const std::string c = d.File("c.txt", "dritte Datei\n");
    CryptDialog &dialog = d.Open();
    std::vector<int> counts;
    d.Post(CRYPT_ADD_FILE, "a.txt");
    d.Post(CRYPT_START);
    d.Step([&] {
        // The dialog's count and the entries of its list are read separately, so that one emptied
        // without the other is noticed.
        counts.push_back(dialog.ChosenCount());
        counts.push_back(d.List(CRYPT_CHOSEN_LIST).EntryCount());
    });
    // Both files are chosen while still plain. Encrypted any earlier, b would be refused when
    // added and the run would never meet it.
    d.Post(CRYPT_ADD_FILE, "b.txt");
    d.Post(CRYPT_ADD_FILE, "c.txt");
    // b is encrypted behind the dialog's back: the run reports it and Abbruch ends it.
    d.Step([&] { EXPECT_EQ(EncryptOneFile(b, kKey, false, CIPHER_SOFTWARE), 0); });
    d.Post(CRYPT_START);
    d.Key(U'a', kit::MOD_ALT);
    d.Step([&] {
        counts.push_back(dialog.ChosenCount());
        counts.push_back(d.List(CRYPT_CHOSEN_LIST).EntryCount());
    });
    d.Run();
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_NE(ReadFile(a), "erste Datei\n") << "the first run encrypted a";
    EXPECT_EQ(ReadFile(c), "dritte Datei\n") << "Abbruch left c untouched";
    // Opening the dialog switched logging on, so the log names a; c was never reached after
    // Abbruch and must not appear.
    const std::string log = ReadFile(d.config.logPath);
    EXPECT_NE(log.find(a), std::string::npos);
    EXPECT_EQ(log.find(c), std::string::npos);
}

TEST(CryptDialog, CloseAndEscEndTheModalRun) {
    const struct {
        const char *how;
        void (*close)(DialogRig &);
    } cases[] = {
        {"Esc", [](DialogRig &d) { d.Key(kit::KEY_ESC); }},
        {"CRYPT_CLOSE", [](DialogRig &d) { d.Post(CRYPT_CLOSE); }},
        {"Schließen", [](DialogRig &d) { d.Key(U'c', kit::MOD_ALT); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        DialogRig d;
        d.Open();
        c.close(d);
        // This step is queued behind the closing input, so it is reached only if the dialog fails
        // to close.
        d.Step([] { ADD_FAILURE() << "the dialog was still open"; });
        EXPECT_EQ(d.Run(), kit::EXEC_CLOSED);
    }
}

TEST(CryptDialog, HelpShowsItsTopic) {
    for (int how = 0; how < 2; ++how) {
        DialogRig d;
        kit::HelpSystem help(d.storage, d.kit.windows, 13);
        d.Open();
        if (how == 0)
            d.Key(kit::KeyF(1));
        else
            d.Post(CRYPT_HELP);
        // The searched topic text does not occur in the dialog itself, whose title is
        // "Verschlüsselung", so finding it means the help window is open.
        bool shown = false;
        d.Step([&] { shown = d.Shows("Ver- und Entschlüsselung"); });
        d.Key(kit::KEY_ESC);
        d.Run();
        EXPECT_TRUE(shown) << how;
    }
}

// A path far longer than 128 bytes, and one longer than the system takes in one call.
TEST(CryptDialog, TheStartDirectoryComesBackExactlyFromDeepFolders) {
    // Each level adds 201 bytes, the name and its '/': three levels make 603 bytes below the root,
    // twenty make 4020.
    for (const std::size_t depth : {3u, 20u}) {
        SCOPED_TRACE(depth);
        DialogRig d;
        ASSERT_EQ(::chdir(d.root.c_str()), 0);
        const std::string part(200, 'v');
        // Each folder is made and entered by its own name, so no call here has to take the whole
        // path.
        for (std::size_t i = 0; i < depth; ++i)
            ASSERT_TRUE(::mkdir(part.c_str(), 0755) == 0 && ::chdir(part.c_str()) == 0);
        WriteFile("tief.txt", "tief\n");
        const std::string start = WorkingDirectory();
        ASSERT_GT(start.size(), depth * 200);
        {
            // The dialog is built directly, as the rig's Open would first change to a folder below
            // the root and lose the deep starting point.
            CryptDialog dialog(1, d.view, {{"/", dos::DriveKind::Fixed}});
            d.dialog.reset();
            EXPECT_EQ(dialog.StartDirectory(), start);
            d.kit.display.Post(kit::Event(CRYPT_ADD_FILE, "tief.txt"));
            d.kit.display.Post(kit::Event(CRYPT_DIRECTORY, "/"));
            d.kit.display.Post(kit::Event(CRYPT_DIRECTORY, start));
            d.kit.display.Step([&] { EXPECT_EQ(WorkingDirectory(), start); });
            d.kit.display.Post(kit::Event(CRYPT_DIRECTORY, "/"));
            dialog.Exec();
            EXPECT_EQ(dialog.ChosenPaths(), std::vector<std::string>{start + "/tief.txt"});
            // The end of the modal run does not bring the directory back; that happens when the
            // dialog is destroyed at the end of this block. The last event moved to "/" so that
            // there is something to bring back.
            EXPECT_EQ(WorkingDirectory(), "/");
        }
        EXPECT_EQ(WorkingDirectory(), start);
        // The deep folder is left before it is deleted, so the process does not stay in a
        // directory that no longer exists.
        ASSERT_EQ(::chdir(d.root.c_str()), 0);
        // Folders deeper than the path limit go with a tool that walks them.
        EXPECT_EQ(std::system(("rm -rf '" + d.root + "/" + part + "'").c_str()), 0);
    }
}

} // namespace
