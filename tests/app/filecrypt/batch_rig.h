// What the tests of the windowed batch share: the kit on the headless display with the
// built window file, a configuration in a temporary program directory holding two keys,
// a folder for the files, and a small double of the crypt dialog's side of the batch.
#ifndef VELM_TESTS_APP_FILECRYPT_BATCH_RIG_H
#define VELM_TESTS_APP_FILECRYPT_BATCH_RIG_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/filecrypt/crypt_batch_dialog.h"
#include "app/keys/configuration.h"
#include "platform/kit/storage.h"
#include "tests/app/filecrypt/engine_fixture.h"
#include "tests/platform/kit/kit_rig.h"

namespace batch_test {

// A key name of the full 16 characters, Windows-1252, with an ü (DOS code page 81).
inline const char kLongKeyName[] = "Hausschl\xFCssel-16";
static_assert(sizeof kLongKeyName == 17);

// The crypt dialog as the batch sees it; the test sets the fields.
struct DialogDouble : CryptBatchDialog {
    explicit DialogDouble(Configuration &c) : config(c) {}
    std::uint16_t Mode() const override { return mode; }
    std::uint8_t SealOption() const override { return seal; }
    std::uint16_t Cipher() const override { return CIPHER_SOFTWARE; }
    Configuration &Config() const override { return config; }
    int KeyIndex() const override { return keyIndex; }
    std::vector<std::string> ChosenPaths() const override { return paths; }

    Configuration &config;
    std::uint16_t mode = CRYPT_MODE_ENCRYPT;
    std::uint8_t seal = 0;
    int keyIndex = 0; // kLongKeyName under engine_test::kKey; 1: "Andere" under kOtherKey
    std::vector<std::string> paths;
};

struct BatchRig {
    BatchRig() : storage(BuiltWindowFile()), config(program.Path()), dialog(config) {
        AddKey(kLongKeyName, engine_test::kKey);
        AddKey("Andere", engine_test::kOtherKey);
    }
    void AddKey(const char *name, const std::uint8_t *value) {
        char field[16] = {};
        std::memcpy(field, name, std::strlen(name));
        const char phrase[16] = {};
        config.AddKey(KEY_KIND_VALUE, field, phrase, value);
    }
    // A file in the files folder; its full path.
    std::string File(const std::string &name, const std::string &bytes) {
        return files.File(name, bytes);
    }
    std::string Log() const { return ReadFile(config.logPath); }
    bool Shows(const std::string &text) const {
        return kit.display.Text().find(text) != std::string::npos;
    }

    KitRig kit;
    kit::Storage storage;
    TempDir program;
    TempDir files;
    Configuration config;
    DialogDouble dialog;
};

} // namespace batch_test

#endif
