/*
 * Runs the dialog in which the user picks files, a key and options for encryption or decryption.
 * The lists do not act themselves: their notices post events carrying an entry's text, and
 * HandleEvent turns these into changes of directory, key or chosen files. The dialog also serves
 * as the CryptBatchDialog that the file check and the batch run read their settings from, so its
 * fields must be current before either is called. Two pairs have to stay in step: chosenList with
 * chosenCount, and each option with the mark in its box.
 */
#include "app/filecrypt/crypt_dialog.h"

#include <algorithm>

#include "app/cipher/cipher_select.h"
#include "app/filecrypt/crypt_batch.h"
#include "app/filecrypt/directory_list.h"
#include "app/filecrypt/drive_list.h"
#include "app/ui/message_window.h"
#include "platform/dos/attributes.h"
#include "platform/kit/controls.h"
#include "platform/kit/environment.h"
#include "platform/kit/help_system.h"
#include "platform/kit/storage.h"
#include "platform/text/codepage.h"

namespace {

constexpr const char *kEncryptTitle = "Verschlüsselung";
constexpr const char *kDecryptTitle = "Entschlüsselung";
constexpr const char *kEncryptLabel = "~Verschlüsseln";
constexpr const char *kDecryptLabel = "~Entschlüsseln";
// The seal box's texts, with their hot letter.
constexpr const char *kCreateSealText = "Dateisie~gel erstellen";
constexpr const char *kCheckSealText = "Dateisie~gel prüfen";
// A key name shows at most this many characters.
constexpr std::size_t kKeyNameCharacters = 16;

// Compares the class before the cast, so a control that is absent or of another kind gives null.
// The dialog then works without it, which is why the control pointers are tested before use.
template <class T> T *Control(const kit::Window &w, int number, kit::ObjectClass cls) {
    kit::Object *o = w.Find(number);
    return o && o->Class() == cls ? static_cast<T *>(o) : nullptr;
}

kit::VerticalList *ListOf(const kit::Window &w, int number) {
    return Control<kit::VerticalList>(w, number, kit::ObjectClass::VerticalList);
}

kit::Button *ButtonOf(const kit::Window &w, int number) {
    return Control<kit::Button>(w, number, kit::ObjectClass::Button);
}

// A missing box is passed over; the option behind it still changes.
void Mark(kit::Button *box, bool on) {
    if (box)
        box->SetSelected(on);
}

} // namespace

// The cast selects the signature with two objects that the kit's compare functions have.
void RegisterCryptDialogFunctions() {
    kit::RegisterCompareFunction(
        "DirectoryCompare", static_cast<int (*)(kit::Object *, kit::Object *)>(DirectoryCompare));
}

CryptDialog::CryptDialog(int encrypt_, CryptDialogConfig &config_)
    : CryptDialog(encrypt_, config_, dos::ListDrives()) {}

// Only the value 1 encrypts, any other decrypts. The controls are looked up first, then filled,
// and connected last, so the entries made current while filling go through none of the handlers
// from ConnectLists.
CryptDialog::CryptDialog(int encrypt_, CryptDialogConfig &config_, std::vector<dos::Drive> drives_)
    : kit::Window(CRYPT_DIALOG_NAME), config(config_), drives(std::move(drives_)),
      encrypt(encrypt_ == 1) {
    windowFlags |= kit::WF_MODAL;
    kit::SetMousePointer(kit::POINTER_WAIT);
    SetTitle(encrypt ? kEncryptTitle : kDecryptTitle);
    if (kit::Object *startButton = Find(CRYPT_START_BUTTON))
        startButton->SetText(encrypt ? kEncryptLabel : kDecryptLabel);
    fileList = ListOf(*this, CRYPT_FILE_LIST);
    chosenList = ListOf(*this, CRYPT_CHOSEN_LIST);
    directoryList = ListOf(*this, CRYPT_DIRECTORY_LIST);
    driveList = ListOf(*this, CRYPT_DRIVE_LIST);
    keyChooser = Control<kit::ComboBox>(*this, CRYPT_KEY_CHOOSER, kit::ObjectClass::ComboBox);

    DirectoryView view;
    // When the current directory cannot be read, the dialog still opens: its path comes from
    // start, and the directory and file lists are left unfilled.
    const bool readable = EnterDirectory(".", view) == 0;
    currentDirectory = readable ? view.path : start.Path();
    currentDrive = DriveOfDirectory(drives, currentDirectory);
    FillDriveList();
    if (readable)
        FillLists(view);
    FillKeyChooser();
    SetUpBoardBox();
    Mark(ButtonOf(*this, CRYPT_LOG_BOX), true);
    // Opening the dialog turns logging on whatever the configuration said before. Box and setting
    // start out equal, as CRYPT_TOGGLE_LOG flips the setting and copies it to the box.
    config.SetLogEnabled(true);
    if (kit::Button *seal = ButtonOf(*this, CRYPT_SEAL_BOX)) {
        // The mark has to agree with the initial value of withSeal, since the batch reads the
        // field and not the box.
        seal->SetSelected(true);
        seal->SetText(encrypt ? kCreateSealText : kCheckSealText);
    }
    ConnectLists();
    kit::SetMousePointer(kit::POINTER_ARROW);
}

CryptDialog::~CryptDialog() {
    // Nothing is left to tell when even this fails: the dialog is going.
    (void)start.Restore();
}

std::uint16_t CryptDialog::Mode() const {
    return encrypt ? CRYPT_MODE_ENCRYPT : 0;
}

std::uint16_t CryptDialog::Cipher() const {
    return useBoard ? CIPHER_BOARD : CIPHER_SOFTWARE;
}

// A null from the configuration is passed on; CheckSelectedFile then returns 0 and RunCryptBatch
// returns, both without a message.
const std::uint8_t *CryptDialog::KeyValue() const {
    return config.KeyValue(keyIndex);
}

std::string CryptDialog::KeyName() const {
    return config.KeyName(keyIndex);
}

std::string CryptDialog::LogPath() const {
    return config.LogPath();
}

bool CryptDialog::LogEnabled() const {
    return config.LogEnabled();
}

// A copy in list order, so the batch does not depend on the list while it runs. Without the list
// it is empty, which RunCryptBatch answers with its warning.
std::vector<std::string> CryptDialog::ChosenPaths() const {
    std::vector<std::string> paths;
    if (chosenList)
        for (int i = 0; i < chosenList->EntryCount(); ++i)
            paths.push_back(chosenList->EntryText(i));
    return paths;
}

// ---- Filling

void CryptDialog::FillDriveList() {
    if (!driveList)
        return;
    driveList->SetEntries(DriveListEntries(drives));
    // currentDrive is an index into drives and is used unchanged in the list, so DriveListEntries
    // has to keep one entry per drive in the same order. A negative value means that no drive
    // matches the directory.
    if (currentDrive >= 0)
        driveList->SetCurrentIndex(currentDrive);
}

// Replaces both lists from one view, so they show the same directory. Subdirectories go in behind
// the entries for the path itself, which carry PATH_ENTRY_FLAG.
void CryptDialog::FillLists(const DirectoryView &view) {
    std::vector<std::string> subdirectories;
    std::vector<std::string> files;
    for (const dos::DirectoryEntry &e : view.entries)
        (e.attributes == dos::ATTR_DIRECTORY ? subdirectories : files).push_back(e.name);
    if (directoryList) {
        directoryList->SetEntries(DirectoryListEntries(view.path, std::move(subdirectories)));
        // The current directory is the last path entry.
        for (int i = directoryList->EntryCount() - 1; i >= 0; --i)
            if (directoryList->EntryUserFlags(i) == PATH_ENTRY_FLAG) {
                directoryList->SetCurrentIndex(i);
                break;
            }
    }
    if (fileList)
        fileList->SetEntries(std::move(files));
}

void CryptDialog::FillKeyChooser() {
    if (!keyChooser)
        return;
    // The texts that stood in the chooser before the keys are added; a key whose shown name is
    // among them is not added again.
    std::vector<std::string> noted;
    for (int i = 0; i < keyChooser->EntryCount(); ++i)
        noted.push_back(keyChooser->EntryText(i));
    for (int i = 0; i < config.KeyCount(); ++i) {
        // Cut by characters and not by UTF-8 bytes: a name of 16 letters with one "ü" takes 17
        // bytes and must stay whole, and a cut between the two bytes of the "ü" would leave
        // invalid text.
        std::u32string name = DecodeUtf8(Win1252ToUtf8(config.KeyName(i)));
        if (name.size() > kKeyNameCharacters)
            name.resize(kKeyNameCharacters);
        std::string text = EncodeUtf8(name);
        if (std::find(noted.begin(), noted.end(), text) == noted.end())
            keyChooser->AddEntry({std::move(text)});
    }
    if (keyChooser->EntryCount() > 0)
        keyChooser->SetCurrentIndex(0);
}

// A board in use is also the default choice. Without one, useBoard stays false and Cipher gives
// CIPHER_SOFTWARE.
void CryptDialog::SetUpBoardBox() {
    boardAvailable = config.BoardInUse();
    useBoard = boardAvailable;
    kit::Button *box = ButtonOf(*this, CRYPT_BOARD_BOX);
    if (!box)
        return;
    if (boardAvailable)
        box->flags &= ~kit::OF_NON_SELECTABLE;
    else
        box->flags |= kit::OF_NON_SELECTABLE;
    box->Enable(boardAvailable);
    box->SetSelected(useBoard);
}

// The lists' entries post the dialog's events: a drive when chosen, a directory, a file
// to add and a chosen file to remove when activated, a key when chosen.
void CryptDialog::ConnectLists() {
    if (driveList)
        driveList->onNotice = [](kit::VerticalList &l, kit::ListNotice n, int i) {
            // Only choosing a drive posts the event; moving the current entry does not enter it.
            if (n == kit::ListNotice::Selected)
                kit::PutEvent(CRYPT_DRIVE, l.EntryText(i).c_str());
        };
    if (directoryList)
        directoryList->onNotice = [](kit::VerticalList &l, kit::ListNotice n, int i) {
            if (n != kit::ListNotice::Activated)
                return;
            // A path entry is posted as a full path and a subdirectory as its bare name.
            // HandleEvent tells them apart by the leading slash, which a file name cannot contain.
            // The list is refilled when the event is handled, not inside its own notice.
            const bool pathEntry = l.EntryUserFlags(i) == PATH_ENTRY_FLAG;
            kit::PutEvent(CRYPT_DIRECTORY,
                          (pathEntry ? PathOfEntry(l, i) : l.EntryText(i)).c_str());
        };
    if (fileList)
        fileList->onNotice = [](kit::VerticalList &l, kit::ListNotice n, int i) {
            if (n == kit::ListNotice::Activated)
                kit::PutEvent(CRYPT_ADD_FILE, l.EntryText(i).c_str());
        };
    if (chosenList)
        chosenList->onNotice = [](kit::VerticalList &l, kit::ListNotice n, int i) {
            if (n == kit::ListNotice::Activated)
                kit::PutEvent(CRYPT_REMOVE_FILE, l.EntryText(i).c_str());
        };
    if (keyChooser)
        keyChooser->onNotice = [](kit::VerticalList &l, kit::ListNotice n, int i) {
            // Moving to an entry counts as well as choosing it, so the key in use follows what the
            // chooser shows.
            if (n == kit::ListNotice::Selected || n == kit::ListNotice::Current)
                kit::PutEvent(CRYPT_KEY, l.EntryText(i).c_str());
        };
}

// ---- Events

int CryptDialog::HandleEvent(kit::Event &event) {
    const int code = event.code;
    switch (code) {
    case CRYPT_ADD_SELECTED:
        if (fileList)
            AddFiles(fileList->SelectedIndexes());
        return code;
    case CRYPT_ADD_ALL:
        if (fileList) {
            // Refused as a whole before any file is checked, so the user does not answer messages
            // for files that then find no room. AddChecked still tests the limit for each file.
            if (fileList->EntryCount() + chosenCount > MAX_CHOSEN_FILES) {
                ShowTooMany();
                return code;
            }
            std::vector<int> all(static_cast<std::size_t>(fileList->EntryCount()));
            for (std::size_t i = 0; i < all.size(); ++i)
                all[i] = static_cast<int>(i);
            AddFiles(all);
        }
        return code;
    case CRYPT_REMOVE_SELECTED:
        RemoveSelected();
        return code;
    case CRYPT_REMOVE_ALL:
        RemoveAll();
        return code;
    case CRYPT_TOGGLE_BOARD:
        // Without a started board the box cannot be used, whoever posts its event.
        if (boardAvailable)
            useBoard = !useBoard;
        // Set from the field even when nothing was toggled, so the box shows the true state again
        // if a click has changed it.
        Mark(ButtonOf(*this, CRYPT_BOARD_BOX), useBoard);
        return code;
    case CRYPT_TOGGLE_LOG:
        // RunCryptBatch posts this event too, after a failed log write. Logging was on during that
        // run, so the flip turns it off.
        config.SetLogEnabled(!config.LogEnabled());
        Mark(ButtonOf(*this, CRYPT_LOG_BOX), config.LogEnabled());
        return code;
    case CRYPT_TOGGLE_SEAL:
        withSeal = withSeal ? 0 : 1;
        Mark(ButtonOf(*this, CRYPT_SEAL_BOX), withSeal != 0);
        return code;
    case CRYPT_START:
        RunCryptBatch(*this);
        // RunCryptBatch returns no result, so the list is emptied however the run ended, including
        // when the user broke it off.
        RemoveAll();
        return code;
    case CRYPT_CLOSE:
        kit::PutEvent(kit::KIT_CLOSE);
        return code;
    case CRYPT_DRIVE:
        ChangeDrive(event.text);
        return code;
    case CRYPT_DIRECTORY:
        // A path entry posts a full path, a subdirectory entry its name.
        ChangeDirectory(event.text.starts_with('/') ? event.text
                                                    : BuildPath(currentDirectory, event.text));
        return code;
    case CRYPT_ADD_FILE:
        // A file that is already chosen is passed over without a message, and before the engine
        // checks it.
        if (const std::string path = BuildPath(currentDirectory, event.text); !Chosen(path))
            AddChecked(path);
        return code;
    case CRYPT_REMOVE_FILE:
        RemoveChosen(event.text);
        return code;
    case CRYPT_KEY: {
        std::string name;
        // The chooser shows UTF-8 while the configuration's names are Windows-1252, so the text is
        // converted back for the search. If that fails or no key has the name, the previous key
        // stays in use.
        if (Utf8ToWin1252(event.text, name))
            if (const int i = config.FindKey(name); i >= 0)
                keyIndex = i;
        return code;
    }
    case CRYPT_HELP:
    case kit::KIT_HELP:
        if (kit::HelpSystem *help = kit::Env().helpSystem)
            help->DisplayHelp(HELP_TOPIC_CRYPT);
        return code;
    default:
        return kit::Window::HandleEvent(event);
    }
}

// ---- Chosen files

bool CryptDialog::Chosen(const std::string &path) const {
    if (chosenList)
        for (int i = 0; i < chosenList->EntryCount(); ++i)
            if (chosenList->EntryText(i) == path)
                return true;
    return false;
}

void CryptDialog::ShowTooMany() const {
    // The text goes in as an argument of "%s", so a percent sign in it would not be read as a
    // format.
    MessageWindow tooMany("Fehler", "EXCLAMATION", MSGBTN_OK, "%s", TOO_MANY_FILES_TEXT);
    RunMessage(tooMany);
}

// The result says whether adding may go on, not whether this file was added: a file turned down
// with OK gives true, while Abbruch, a full list or a missing list gives false.
bool CryptDialog::AddChecked(const std::string &path) {
    if (!chosenList)
        return false;
    if (chosenCount >= MAX_CHOSEN_FILES) {
        ShowTooMany();
        return false;
    }
    const int taken = CheckSelectedFile(path, *this);
    if (taken == 1) {
        chosenList->AddEntry({path});
        ++chosenCount;
    }
    return taken != -1;
}

// The caller must have tested fileList. The indexes stay valid throughout, because the loop
// changes selections but removes no entries.
void CryptDialog::AddFiles(const std::vector<int> &indexes) {
    for (int i : indexes) {
        // Deselected before the check, so each file that was dealt with loses its mark. After a
        // break the files not yet reached are still selected and can be added later.
        fileList->SelectEntry(i, false);
        const std::string path = BuildPath(currentDirectory, fileList->EntryText(i));
        if (Chosen(path))
            continue;
        if (!AddChecked(path))
            break;
    }
}

void CryptDialog::RemoveSelected() {
    if (!chosenList)
        return;
    // Runs from the end because a removal moves the later entries up. With entries 1 and 2
    // selected, removing 1 first would put the other at 1 and an upward loop would step over it.
    for (int i = chosenList->EntryCount() - 1; i >= 0; --i)
        if (chosenList->IsEntrySelected(i)) {
            chosenList->RemoveEntry(i);
            --chosenCount;
        }
}

// Stops at the first match: Chosen keeps a path from being added twice, so there is no second one
// to find.
void CryptDialog::RemoveChosen(const std::string &path) {
    if (!chosenList)
        return;
    for (int i = chosenList->EntryCount() - 1; i >= 0; --i)
        if (chosenList->EntryText(i) == path) {
            chosenList->RemoveEntry(i);
            --chosenCount;
            return;
        }
}

void CryptDialog::RemoveAll() {
    if (chosenList)
        chosenList->ClearEntries();
    // Reset even without a list, so the count cannot hold back later additions.
    chosenCount = 0;
}

// ---- Drives and directories

void CryptDialog::ChangeDrive(const std::string &mountPoint) {
    if (driveList)
        driveList->ClearSelection();
    // Only a mount point from the list read at construction is entered; any other text in the
    // event leaves the directory as it is.
    const bool known = std::any_of(drives.begin(), drives.end(),
                                   [&](const dos::Drive &d) { return d.mountPoint == mountPoint; });
    if (known && ChangeDirectory(mountPoint))
        return;
    // A drive that cannot be entered: the one before stays current.
    if (driveList && currentDrive >= 0)
        driveList->SetCurrentIndex(currentDrive);
}

// Nothing in the dialog changes until EnterDirectory has succeeded, so false means that the lists,
// directory and drive are as before.
bool CryptDialog::ChangeDirectory(const std::string &path) {
    DirectoryView view;
    if (EnterDirectory(path, view) != 0)
        return false;
    // Takes the path from the view and not from the argument. Paths of chosen files are built on
    // it, and Chosen relies on one directory having one spelling.
    currentDirectory = view.path;
    currentDrive = DriveOfDirectory(drives, currentDirectory);
    // A directory on no listed drive leaves the drive list's current entry where it was.
    if (driveList && currentDrive >= 0)
        driveList->SetCurrentIndex(currentDrive);
    FillLists(view);
    return true;
}
