// The program's one configuration: the key table, the password and master-key values,
// the board and log settings and the program directory. Every window that needs keys
// gets a reference to it; its destructor wipes all key material and releases the board.
#ifndef VELM_APP_KEYS_CONFIGURATION_H
#define VELM_APP_KEYS_CONFIGURATION_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/keys/key_store.h"
#include "app/keys/keyentry.h"
#include "platform/dos/atomic_replace.h"

inline constexpr const char *LOG_FILE_NAME = "RODURADA.LOG";

class Configuration {
  public:
    // programDirectory ends in '/'; the key file and the log file live there.
    explicit Configuration(std::string programDirectory);
    // A configuration over another store (tests).
    Configuration(std::string programDirectory, std::unique_ptr<KeyStore> store);
    ~Configuration();
    Configuration(const Configuration &) = delete;
    Configuration &operator=(const Configuration &) = delete;

    // Key table. Indexes outside 0 .. KeyCount() - 1 give nullptr or -1.
    int KeyCount() const { return keyCount; }
    const char *KeyName(int i) const;          // the 16-byte name field
    const std::uint8_t *KeyValue(int i) const; // the 8-byte value
    // Index of the key whose name is exactly `name` (Windows-1252, case-sensitive), or -1.
    int FindKey(std::string_view name) const;
    // Fills the entry's fields and returns i, or -1 with nothing given.
    int GetKey(int i, std::uint8_t &kind, const char *&name, const char *&phrase,
               const std::uint8_t *&value) const;
    // Appends an entry (name and phrase 16-byte fields, value 8 bytes); the new count,
    // or -1 when the table is full. Build entries with MakeNewKey (new_key.h): a record
    // that is not a whole key (ClassifyKeyRecord) makes the saved file read as damaged.
    int AddKey(std::uint8_t kind, const char *name, const char *phrase, const std::uint8_t *value);
    // Removes entry i, the later ones move up; the new count, or -1.
    int RemoveKey(int i);

    // Key file. None of the table operations writes the file.
    // Check value and wrapped key: 0, KEYFILE_MISSING (-1: no key file, a first run) or
    // KEYFILE_UNUSABLE (a file that is there but cannot be taken; never replaced).
    int ReadKeyHeader();
    // The table, encrypted under the master key: 0 or -1. Refused when the key file is
    // damaged, or another program changed it since it was read (KeyFileChanged()).
    int SaveKeys();
    // The table, after CheckPassword has unwrapped the master key: 0 or -1. A key file
    // whose check value or wrapped key is no longer the one read before was changed by
    // another program: the table then stays as it was.
    int LoadKeys();
    // True when the last LoadKeys met a key file it could not take as it is: unreadable,
    // or records that are neither a key nor empty. SaveKeys then refuses to replace it.
    bool KeyFileDamaged() const { return keyFileDamaged; }
    // True once another program was found to have changed the key file since it was read
    // here: nothing is written any more.
    bool KeyFileChanged() const { return keyFileChanged; }

    // Password and master key.
    void SetPassword(std::string_view password);  // upper-cased Windows-1252, 16 at most
    int CheckPassword(std::string_view password); // 1: fits, master key unwrapped; 0
    void UndoPasswordChange();
    void EncryptWithCheckValue(std::uint8_t *block) const;

    // Fields, as the dialogs, the log and the shell read them.
    KEYENTRY keys[KEY_TABLE_SIZE];
    std::uint8_t masterKey[8];
    std::uint8_t masterKeyBackup[8];
    std::uint8_t checkValue[8];
    std::uint8_t checkValueBackup[8];
    std::uint8_t wrappedKey[8];
    std::uint8_t wrappedKeyBackup[8];
    std::int16_t keyCount;
    std::uint16_t boardInUse;           // 1 once the board was started
    std::uint16_t boardAddress;         // I/O base address, 0 when none
    dos::FileSnapshot settingsFileSeen; // RODURADA.INI as the board check at start found it
    std::string programDirectory;
    std::string logPath;      // programDirectory + "RODURADA.LOG"
    std::uint16_t logEnabled; // 1 while log lines are written

  private:
    void WipeKeyMaterial();

    std::unique_ptr<KeyStore> keyStore;
    bool keyFileDamaged = false;
    bool keyFileChanged = false;
};

#endif
