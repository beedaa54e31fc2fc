// The reader and writer of the key file image: the 672 bytes read or written in one
// piece. Only the Configuration calls a store; the image it gets is already encrypted.
#ifndef VELM_APP_KEYS_KEY_STORE_H
#define VELM_APP_KEYS_KEY_STORE_H

#include <cstdint>

#include "app/keys/keyentry.h"

using KeyFileImage = std::uint8_t[KEYFILE_SIZE];

class KeyStore {
  public:
    virtual ~KeyStore() = default;
    // Reads the whole image for the start-up check. 0, or -1 when there is no usable file.
    virtual int ReadHeader(KeyFileImage &image) = 0;
    // Replaces the stored image. 0, or -1 when it could not be written.
    virtual int Write(const KeyFileImage &image) = 0;
    // Reads the whole image for the logon. 0, or -1 when there is no usable file.
    virtual int ReadKeys(KeyFileImage &image) = 0;
};

#endif
