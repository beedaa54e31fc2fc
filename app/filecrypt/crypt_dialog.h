// The crypt dialog on "CRYPT_DIALOG", in its encryption or decryption form: the user
// moves through drives and directories, gathers up to 512 files (each checked with
// CheckSelectedFile before it joins the list of chosen files), picks a key and the
// options, and starts the batch run over the list. Moving through folders changes the
// process's working directory; the directory the dialog opened in is made current again
// when it goes.
#ifndef VELM_APP_FILECRYPT_CRYPT_DIALOG_H
#define VELM_APP_FILECRYPT_CRYPT_DIALOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "app/filecrypt/crypt_batch_dialog.h"
#include "app/filecrypt/crypt_dialog_config.h"
#include "app/filecrypt/working_directory.h"
#include "app/resources/crypt_dialog_codes.h"
#include "platform/dos/drives.h"
#include "platform/kit/window.h"

namespace kit {
class Button;
class ComboBox;
class VerticalList;
} // namespace kit

// The most files the list of chosen files holds.
inline constexpr int MAX_CHOSEN_FILES = 512;
inline constexpr const char *TOO_MANY_FILES_TEXT = "Zu viele Dateien selektiert.";
inline constexpr int HELP_TOPIC_CRYPT = 20;

class CryptDialog : public kit::Window, public CryptBatchDialog {
  public:
    // The dialog in its encryption form (encrypt 1) or decryption form (0), modal, over
    // the drives of this machine; the lists show the working directory.
    CryptDialog(int encrypt, CryptDialogConfig &config);
    // The same over the given drives.
    CryptDialog(int encrypt, CryptDialogConfig &config, std::vector<dos::Drive> drives);
    // Makes the start directory current again.
    ~CryptDialog() override;

    int HandleEvent(kit::Event &event) override;

    std::uint16_t Mode() const override;
    std::uint8_t SealOption() const override { return withSeal; }
    std::uint16_t Cipher() const override;
    const std::uint8_t *KeyValue() const override;
    std::string KeyName() const override;
    std::string LogPath() const override;
    bool LogEnabled() const override;
    std::vector<std::string> ChosenPaths() const override;

    // Index of the chosen key in the key table.
    int KeyIndex() const { return keyIndex; }

    const std::string &StartDirectory() const { return start.Path(); }
    const std::string &CurrentDirectory() const { return currentDirectory; }
    int CurrentDrive() const { return currentDrive; }
    int ChosenCount() const { return chosenCount; }
    bool UseBoard() const { return useBoard; }

  private:
    void FillDriveList();
    void FillLists(const DirectoryView &view);
    void FillKeyChooser();
    void SetUpBoardBox();
    void ConnectLists();

    bool Chosen(const std::string &path) const;
    // Checks and adds the file at path. False when adding is to stop (Abbruch, or the
    // list is full).
    bool AddChecked(const std::string &path);
    void AddFiles(const std::vector<int> &indexes);
    void RemoveSelected();
    void RemoveChosen(const std::string &path);
    void RemoveAll();
    void ChangeDrive(const std::string &mountPoint);
    bool ChangeDirectory(const std::string &path);
    void ShowTooMany() const;

    CryptDialogConfig &config;
    const DirectoryHandle start; // where the dialog was opened
    std::vector<dos::Drive> drives;
    int currentDrive = -1;
    std::string currentDirectory;
    bool boardAvailable = false;
    bool useBoard = false;
    bool encrypt;
    std::uint8_t withSeal = 1;
    int chosenCount = 0;
    int keyIndex = 0;

    kit::VerticalList *fileList = nullptr;
    kit::VerticalList *chosenList = nullptr;
    kit::VerticalList *directoryList = nullptr;
    kit::VerticalList *driveList = nullptr;
    kit::ComboBox *keyChooser = nullptr;
};

// Binds "DirectoryCompare" for the window file; call before the dialog is first loaded.
void RegisterCryptDialogFunctions();

#endif
