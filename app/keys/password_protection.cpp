// The password operations of the Configuration: setting a password makes and wraps a new
// master key, a fitting password unwraps it, and a password change can be undone.
#include <cstring>

#include "app/cipher/soft_des.h"
#include "app/keys/configuration.h"
#include "app/keys/password_values.h"
#include "app/keys/random_block.h"
#include "shared/wipe.h"

void Configuration::SetPassword(std::string_view password) {
    // The backups hold one step only: a second SetPassword overwrites them with the values of the
    // first.
    std::memcpy(checkValueBackup, checkValue, 8);
    std::memcpy(masterKeyBackup, masterKey, 8);
    std::memcpy(wrappedKeyBackup, wrappedKey, 8);

    SecretBytes<8> unlock, check, master;
    DerivePasswordValues(password, unlock.data(), check.data());
    RandomBlock(master.data());
    // The master key is the random block encrypted under the new check value, so check must be
    // derived first.
    SoftEcbBlock(check.data(), master.data(), CP_ENCRYPT);
    std::memcpy(masterKey, master.data(), 8);
    std::memcpy(checkValue, check.data(), 8);
    std::memcpy(wrappedKey, master.data(), 8);
    // Wrapping runs DES in the decrypt direction, so that encrypting under the same unlock key in
    // CheckPassword gives the master key back.
    SoftEcbBlock(unlock.data(), wrappedKey, CP_DECRYPT);
    ForgetSoftKey();
}

int Configuration::CheckPassword(std::string_view password) {
    SecretBytes<8> unlock, check;
    DerivePasswordValues(password, unlock.data(), check.data());
    std::uint8_t difference = 0;
    // Differences are gathered over all 8 bytes with no early exit; one differing bit leaves the
    // result nonzero, and masterKey then stays as it was.
    for (int i = 0; i < 8; ++i)
        difference |= check[i] ^ checkValue[i];
    if (difference != 0)
        return 0;
    SecretBytes<8> master;
    std::memcpy(master.data(), wrappedKey, 8);
    SoftEcbBlock(unlock.data(), master.data(), CP_ENCRYPT);
    ForgetSoftKey();
    std::memcpy(masterKey, master.data(), 8);
    return 1;
}

void Configuration::UndoPasswordChange() {
    std::memcpy(checkValue, checkValueBackup, 8);
    std::memcpy(masterKey, masterKeyBackup, 8);
    std::memcpy(wrappedKey, wrappedKeyBackup, 8);
}

void Configuration::EncryptWithCheckValue(std::uint8_t *block) const {
    SoftEcbBlock(checkValue, block, CP_ENCRYPT);
}
