/*
 * Passes each call straight to the Configuration it refers to, so changes show at once and that
 * object must outlive this one.
 */
#include "app/shell/crypt_configuration.h"

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"

int CryptConfiguration::KeyCount() const {
    return config_.KeyCount();
}

// A null name field gives an empty string.
std::string CryptConfiguration::KeyName(int i) const {
    const char *field = config_.KeyName(i);
    return field ? std::string(KeyTextOf(field)) : std::string();
}

const std::uint8_t *CryptConfiguration::KeyValue(int i) const {
    return config_.KeyValue(i);
}

int CryptConfiguration::FindKey(std::string_view name) const {
    return config_.FindKey(name);
}

// Only the value 1 counts as in use, whereas the log switch takes any nonzero value as on.
bool CryptConfiguration::BoardInUse() const {
    return config_.boardInUse == 1;
}

bool CryptConfiguration::LogEnabled() const {
    return config_.logEnabled != 0;
}

void CryptConfiguration::SetLogEnabled(bool on) {
    config_.logEnabled = on ? 1 : 0;
}

std::string CryptConfiguration::LogPath() const {
    return config_.logPath;
}
