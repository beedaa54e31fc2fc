// The crypt dialog's view of the program's Configuration: its key table, whether the
// board was started, and the log switch and path.
#ifndef VELM_APP_SHELL_CRYPT_CONFIGURATION_H
#define VELM_APP_SHELL_CRYPT_CONFIGURATION_H

#include "app/filecrypt/crypt_dialog_config.h"

class Configuration;

class CryptConfiguration : public CryptDialogConfig {
  public:
    explicit CryptConfiguration(Configuration &config) : config_(config) {}

    int KeyCount() const override;
    std::string KeyName(int i) const override;
    const std::uint8_t *KeyValue(int i) const override;
    int FindKey(std::string_view name) const override;
    bool BoardInUse() const override;
    bool LogEnabled() const override;
    void SetLogEnabled(bool on) override;
    std::string LogPath() const override;

  private:
    Configuration &config_;
};

#endif
