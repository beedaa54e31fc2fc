/*
 * Holds the key table in memory and moves it to and from the key file. ReadKeyHeader fetches the
 * check value and wrapped key; once the master key is unwrapped, LoadKeys decrypts the records
 * into the table and SaveKeys encrypts the table back. keyFileDamaged and keyFileChanged each make
 * SaveKeys refuse, so a file that was not fully understood is not replaced. The first keyCount
 * entries of the table are in use.
 */
#include "app/keys/configuration.h"

#include <cstring>
#include <utility>

#include "app/cipher/soft_des.h"
#include "app/keys/key_file_store.h"
#include "app/keys/key_record.h"
#include "boardlib/quadrel.h"
#include "shared/wipe.h"

// directory is copied for both arguments: their order of evaluation is not fixed, so a move could
// leave the other one without the path.
Configuration::Configuration(std::string directory)
    : Configuration(directory, std::make_unique<KeyFileStore>(directory)) {}

// logPath is built from the member, which is declared and so initialised before it; the parameter
// has been moved from by then.
Configuration::Configuration(std::string directory, std::unique_ptr<KeyStore> store)
    : keyCount(0), boardInUse(0), boardAddress(0), programDirectory(std::move(directory)),
      logPath(programDirectory + LOG_FILE_NAME), logEnabled(1), keyStore(std::move(store)) {
    std::memset(keys, 0, sizeof keys);
    std::memset(masterKey, 0, 8);
    std::memset(masterKeyBackup, 0, 8);
    std::memset(checkValue, 0, 8);
    std::memset(checkValueBackup, 0, 8);
    std::memset(wrappedKey, 0, 8);
    std::memset(wrappedKeyBackup, 0, 8);
}

Configuration::~Configuration() {
    WipeKeyMaterial();
    keyStore.reset();
    if (boardInUse == 1)
        RELEASEQUADREL();
}

void Configuration::WipeKeyMaterial() {
    SecureWipe(keys, sizeof keys);
    SecureWipe(masterKey, 8);
    SecureWipe(masterKeyBackup, 8);
    SecureWipe(checkValue, 8);
    SecureWipe(checkValueBackup, 8);
    SecureWipe(wrappedKey, 8);
    SecureWipe(wrappedKeyBackup, 8);
}

// The pointer leads into the table itself: after RemoveKey it can show another key or a wiped
// entry.
const char *Configuration::KeyName(int i) const {
    return i >= 0 && i < keyCount ? keys[i].name : nullptr;
}

const std::uint8_t *Configuration::KeyValue(int i) const {
    return i >= 0 && i < keyCount ? keys[i].value : nullptr;
}

int Configuration::FindKey(std::string_view name) const {
    for (int i = 0; i < keyCount; ++i)
        if (KeyTextOf(keys[i].name) == name)
            return i;
    return -1;
}

int Configuration::GetKey(int i, std::uint8_t &kind, const char *&name, const char *&phrase,
                          const std::uint8_t *&value) const {
    if (i < 0 || i >= keyCount)
        return -1;
    kind = keys[i].kind;
    name = keys[i].name;
    phrase = keys[i].phrase;
    value = keys[i].value;
    return i;
}

// Both texts are copied as full KEY_TEXT_SIZE fields, so a shorter buffer would be read past its
// end. The new entry's index is the returned count minus 1.
int Configuration::AddKey(std::uint8_t kind, const char *name, const char *phrase,
                          const std::uint8_t *value) {
    if (keyCount >= KEY_TABLE_SIZE)
        return -1;
    KEYENTRY &entry = keys[keyCount];
    entry.kind = kind;
    std::memcpy(entry.name, name, KEY_TEXT_SIZE);
    std::memcpy(entry.phrase, phrase, KEY_TEXT_SIZE);
    std::memcpy(entry.value, value, 8);
    return ++keyCount;
}

// With 4 keys and i = 1, entries 2 and 3 move to 1 and 2, and slot 3 is wiped because it would
// otherwise keep a copy of the last key.
int Configuration::RemoveKey(int i) {
    if (i < 0 || i >= keyCount)
        return -1;
    for (int k = i; k + 1 < keyCount; ++k)
        keys[k] = keys[k + 1];
    --keyCount;
    SecureWipe(&keys[keyCount], sizeof(KEYENTRY));
    return keyCount;
}

int Configuration::ReadKeyHeader() {
    SecretBytes<KEYFILE_SIZE> image;
    int result = keyStore->ReadHeader(image.b);
    if (result == KEYFILE_UNUSABLE)
        keyFileDamaged = true; // never replaced, by a first run least of all
    if (result == 0) {
        std::memcpy(checkValue, image.b + KEYFILE_CHECK_OFFSET, 8);
        std::memcpy(wrappedKey, image.b + KEYFILE_WRAPPED_OFFSET, 8);
    }
    return result;
}

int Configuration::SaveKeys() {
    if (keyFileDamaged || keyFileChanged)
        return -1;
    SecretBytes<KEYFILE_SIZE> image;
    std::memcpy(image.b + KEYFILE_CHECK_OFFSET, checkValue, 8);
    std::memcpy(image.b + KEYFILE_WRAPPED_OFFSET, wrappedKey, 8);
    std::memcpy(image.b + KEYFILE_RECORDS_OFFSET, keys, sizeof(KEYENTRY) * keyCount);
    // Only the record area is encrypted here. ReadKeyHeader and the comparison in LoadKeys need
    // the check value and wrapped key before anything is decrypted.
    SoftEcbRun(masterKey, image.b + KEYFILE_RECORDS_OFFSET, KEYFILE_RECORD_BLOCKS, CP_ENCRYPT);
    ForgetSoftKey();
    const int result = keyStore->Write(image.b);
    if (result == KEYFILE_CHANGED)
        keyFileChanged = true;
    return result == 0 ? 0 : -1;
}

int Configuration::LoadKeys() {
    SecretBytes<KEYFILE_SIZE> image;
    int result = keyStore->ReadKeys(image.b);
    // Compared before the table is cleared, so that a changed file leaves the loaded keys in
    // place. A failed read goes on below and ends with an empty table.
    if (result == 0 && (std::memcmp(checkValue, image.b + KEYFILE_CHECK_OFFSET, 8) != 0 ||
                        std::memcmp(wrappedKey, image.b + KEYFILE_WRAPPED_OFFSET, 8) != 0)) {
        // Another password, or another master key: the master key in hand cannot read it.
        keyFileChanged = true;
        return -1;
    }
    SecureWipe(keys, sizeof keys);
    keyCount = 0;
    if (result != 0) {
        keyFileDamaged = true;
        return -1;
    }
    SoftEcbRun(masterKey, image.b + KEYFILE_RECORDS_OFFSET, KEYFILE_RECORD_BLOCKS, CP_DECRYPT);
    ForgetSoftKey();

    // The writer keeps the keys first and every further record zero. A record that is
    // neither, or a key after an empty record, marks the file as damaged: the keys that
    // are whole still load, in file order, and the file is left as it is.
    bool damaged = false, seenEmpty = false;
    for (int k = 0; k < KEY_TABLE_SIZE; ++k) {
        const std::uint8_t *record = image.b + KEYFILE_RECORDS_OFFSET + k * sizeof(KEYENTRY);
        switch (ClassifyKeyRecord(record)) {
        case KeyRecordState::Empty:
            seenEmpty = true;
            break;
        case KeyRecordState::Key:
            damaged |= seenEmpty;
            // keyCount never passes k, so the table cannot overflow. A key, an empty record and a
            // second key load as entries 0 and 1, with the damage noted.
            std::memcpy(&keys[keyCount++], record, sizeof(KEYENTRY));
            break;
        case KeyRecordState::Damaged:
            damaged = true;
            break;
        }
    }
    // A whole file also clears a flag set earlier. Damaged records still return 0, so callers must
    // ask KeyFileDamaged().
    keyFileDamaged = damaged;
    return 0;
}
