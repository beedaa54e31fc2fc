// What the tests of the windowed batch share: the kit on the headless display with the
// built window file, a folder for the files, a log in a temporary program directory, and
// a small double of the crypt dialog's side of the batch.
#ifndef VELM_TESTS_APP_FILECRYPT_BATCH_RIG_H
#define VELM_TESTS_APP_FILECRYPT_BATCH_RIG_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/filecrypt/crypt_batch_dialog.h"
#include "platform/kit/storage.h"
#include "tests/app/filecrypt/engine_fixture.h"
#include "tests/platform/kit/kit_rig.h"

namespace batch_test {

// A key name of the full 16 characters, Windows-1252, with an ü (DOS code page 81).
inline const char kLongKeyName[] = "Hausschl\xFCssel-16";
static_assert(sizeof kLongKeyName == 17);

// The crypt dialog as the batch sees it; the test sets the fields.
struct DialogDouble : CryptBatchDialog {
    std::uint16_t Mode() const override { return mode; }
    std::uint8_t SealOption() const override { return seal; }
    std::uint16_t Cipher() const override { return CIPHER_SOFTWARE; }
    const std::uint8_t *KeyValue() const override { return key; }
    std::string KeyName() const override { return keyName; }
    std::string LogPath() const override { return logPath; }
    bool LogEnabled() const override { return logEnabled; }
    std::vector<std::string> ChosenPaths() const override { return paths; }

    std::uint16_t mode = CRYPT_MODE_ENCRYPT;
    std::uint8_t seal = 0;
    const std::uint8_t *key = engine_test::kKey;
    std::string keyName = kLongKeyName;
    std::string logPath;
    bool logEnabled = true;
    std::vector<std::string> paths;
};

struct BatchRig {
    BatchRig() : storage(BuiltWindowFile()) { dialog.logPath = program / "RODURADA.LOG"; }
    // A file in the files folder; its full path.
    std::string File(const std::string &name, const std::string &bytes) {
        return files.File(name, bytes);
    }
    std::string Log() const { return ReadFile(dialog.logPath); }
    bool Shows(const std::string &text) const {
        return kit.display.Text().find(text) != std::string::npos;
    }

    KitRig kit;
    kit::Storage storage;
    TempDir program;
    TempDir files;
    DialogDouble dialog;
};

} // namespace batch_test

#endif
