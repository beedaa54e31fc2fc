// The reader and writer of the key file image: the 672 bytes read or written in one
// piece. Only the Configuration calls a store; the image it gets is already encrypted.
#ifndef VELM_APP_KEYS_KEY_STORE_H
#define VELM_APP_KEYS_KEY_STORE_H

#include <cstdint>

#include "app/keys/keyentry.h"

using KeyFileImage = std::uint8_t[KEYFILE_SIZE];

// Results of the store's operations besides 0.
inline constexpr int KEYSTORE_FAILED = -1;  // Write: the image could not be written
inline constexpr int KEYFILE_MISSING = -1;  // reads: there is no key file (a first run)
inline constexpr int KEYFILE_UNUSABLE = -2; // reads: a key file that cannot be taken as it is
inline constexpr int KEYFILE_CHANGED = -3;  // Write: the file is no longer the one last read

class KeyStore {
  public:
    virtual ~KeyStore() = default;
    // Reads the whole image for the start-up check. 0, KEYFILE_MISSING or KEYFILE_UNUSABLE.
    virtual int ReadHeader(KeyFileImage &image) = 0;
    // Replaces the stored image. 0, KEYSTORE_FAILED, or KEYFILE_CHANGED when another
    // program replaced the image since this store last read or wrote it.
    virtual int Write(const KeyFileImage &image) = 0;
    // Reads the whole image for the logon. 0, KEYFILE_MISSING or KEYFILE_UNUSABLE.
    virtual int ReadKeys(KeyFileImage &image) = 0;
};

#endif
