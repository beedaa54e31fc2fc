// What the crypt dialog's tests share: the kit on the headless display with the built
// window file, a configuration in a temporary program directory holding two keys, a real
// folder tree the dialog opens in (the test's working directory comes back afterwards),
// and the dialog itself, built on demand and run by Run().
#ifndef VELM_TESTS_APP_FILECRYPT_CRYPT_DIALOG_RIG_H
#define VELM_TESTS_APP_FILECRYPT_CRYPT_DIALOG_RIG_H

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/filecrypt/crypt_dialog.h"
#include "app/filecrypt/working_directory.h"
#include "app/keys/configuration.h"
#include "app/shell/crypt_configuration.h"
#include "platform/kit/controls.h"
#include "platform/kit/storage.h"
#include "tests/app/filecrypt/engine_fixture.h"
#include "tests/platform/kit/kit_rig.h"

namespace dialog_test {

inline constexpr const char *kFirstKey = "Erster";
inline constexpr const char *kSecondKey = "Zweiter";

struct DialogRig {
    DialogRig()
        : storage((RegisterCryptDialogFunctions(), BuiltWindowFile())), config(program.Path()) {
        AddKey(kFirstKey, engine_test::kKey);
        AddKey(kSecondKey, engine_test::kOtherKey);
        root = std::filesystem::canonical(tree.Path()).string();
    }
    ~DialogRig() {
        dialog.reset();
        (void)testDirectory.Restore();
    }

    void AddKey(const char *name, const std::uint8_t *value) {
        char field[16] = {};
        std::memcpy(field, name, std::strlen(name));
        const char phrase[16] = {};
        config.AddKey(KEY_KIND_VALUE, field, phrase, value);
    }
    // A file or folder of the tree, by its path below the root; its full path.
    std::string File(const std::string &relative, const std::string &bytes = "Inhalt\n") {
        const std::filesystem::path p = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(p.parent_path());
        WriteFile(p.string(), bytes);
        return p.string();
    }
    std::string Folder(const std::string &relative) {
        const std::filesystem::path p = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(p);
        return p.string();
    }

    // Builds the dialog with the working directory at `relative` below the root.
    CryptDialog &Open(int encrypt = 1, const std::string &relative = "",
                      std::vector<dos::Drive> drives = {{"/", dos::DriveKind::Fixed}}) {
        if (::chdir((root + "/" + relative).c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << relative;
        dialog = std::make_unique<CryptDialog>(encrypt, view, std::move(drives));
        return *dialog;
    }
    // The modal run until the scripted input ends.
    int Run() { return dialog->Exec(); }
    void Post(int code, const std::string &text = {}) { kit.display.Post(kit::Event(code, text)); }
    void Key(char32_t key, int modifiers = 0) { kit.display.Key(key, modifiers); }
    void Type(const std::string &text) { kit.display.Type(text); }
    void Step(std::function<void()> step) { kit.display.Step(std::move(step)); }
    bool Shows(const std::string &text) const {
        return kit.display.Text().find(text) != std::string::npos;
    }

    kit::VerticalList &List(int number) const {
        return *static_cast<kit::VerticalList *>(dialog->Find(number));
    }
    std::vector<std::string> Texts(int number) const {
        std::vector<std::string> out;
        const kit::VerticalList &l = List(number);
        for (int i = 0; i < l.EntryCount(); ++i)
            out.push_back(l.EntryText(i));
        return out;
    }
    bool Checked(int number) const { return dialog->Find(number)->IsSelected(); }

    const DirectoryHandle testDirectory; // the test's own working directory
    KitRig kit;
    kit::Storage storage;
    TempDir program;
    Configuration config;
    CryptConfiguration view{config}; // what the dialog is given, as the shell gives it
    TempDir tree;
    std::string root; // the tree's folder, without a '/' at its end
    std::unique_ptr<CryptDialog> dialog;
};

} // namespace dialog_test

#endif
