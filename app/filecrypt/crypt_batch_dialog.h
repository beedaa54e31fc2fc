// What the batch run and the check of a file being added take from the crypt dialog: the
// mode, the seal option, the cipher, the chosen key's value and name, the log settings and
// the chosen paths in list order. The crypt dialog implements it from its fields and its
// Configuration; tests drive the batch through a small double.
#ifndef VELM_APP_FILECRYPT_CRYPT_BATCH_DIALOG_H
#define VELM_APP_FILECRYPT_CRYPT_BATCH_DIALOG_H

#include <cstdint>
#include <string>
#include <vector>

// The mode of an encryption; every other mode decrypts.
inline constexpr std::uint16_t CRYPT_MODE_ENCRYPT = 1;

class CryptBatchDialog {
  public:
    virtual ~CryptBatchDialog() = default;

    // 1: encrypt; any other value: decrypt.
    virtual std::uint16_t Mode() const = 0;
    // Nonzero: create the file seal (encrypting) or check it (decrypting).
    virtual std::uint8_t SealOption() const = 0;
    // The engine's cipher selector: CIPHER_SOFTWARE or CIPHER_BOARD.
    virtual std::uint16_t Cipher() const = 0;
    // The chosen key: KeyValue(keyIndex) of the Configuration, 8 bytes that stay valid
    // while the batch or the check runs.
    virtual const std::uint8_t *KeyValue() const = 0;
    // Its name, KeyName(keyIndex) in Windows-1252: all 16 bytes of a full name field.
    virtual std::string KeyName() const = 0;
    // logPath and logEnabled of the Configuration.
    virtual std::string LogPath() const = 0;
    virtual bool LogEnabled() const = 0;
    // The full paths of the chosen files, in list order.
    virtual std::vector<std::string> ChosenPaths() const = 0;
};

#endif
