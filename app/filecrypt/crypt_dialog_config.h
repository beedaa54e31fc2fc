// What the crypt dialog reads and sets of the program's configuration: the key table, the
// board that was started and the log switch. The shell hands the dialog a view of its
// Configuration; tests may hand it their own.
#ifndef VELM_APP_FILECRYPT_CRYPT_DIALOG_CONFIG_H
#define VELM_APP_FILECRYPT_CRYPT_DIALOG_CONFIG_H

#include <cstdint>
#include <string>
#include <string_view>

class CryptDialogConfig {
  public:
    virtual ~CryptDialogConfig() = default;

    virtual int KeyCount() const = 0;
    // Key i's name in Windows-1252 (all 16 bytes of a full name field); empty outside
    // the table.
    virtual std::string KeyName(int i) const = 0;
    // Key i's 8-byte value, or nullptr outside the table.
    virtual const std::uint8_t *KeyValue(int i) const = 0;
    // The index of the key named exactly `name` (Windows-1252), or -1.
    virtual int FindKey(std::string_view name) const = 0;

    // True once the cipher board was started.
    virtual bool BoardInUse() const = 0;

    virtual bool LogEnabled() const = 0;
    virtual void SetLogEnabled(bool on) = 0;
    virtual std::string LogPath() const = 0;
};

#endif
