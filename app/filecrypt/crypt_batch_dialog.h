// What the batch run and the check of a file being added take from the crypt dialog: the
// mode, the seal option, the cipher, the configuration, the chosen key and the chosen paths
// in list order. The crypt dialog implements it; tests drive the batch through a small double.
#ifndef VELM_APP_FILECRYPT_CRYPT_BATCH_DIALOG_H
#define VELM_APP_FILECRYPT_CRYPT_BATCH_DIALOG_H

#include <cstdint>
#include <string>
#include <vector>

class Configuration;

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
    // Keys, logEnabled and logPath.
    virtual Configuration &Config() const = 0;
    // Index of the chosen key in the key table; always a valid index.
    virtual int KeyIndex() const = 0;
    // The full paths of the chosen files, in list order.
    virtual std::vector<std::string> ChosenPaths() const = 0;
};

#endif
