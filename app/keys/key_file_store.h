// The key file "RODURADA.KEY" in the program directory, read and replaced in one piece
// through the file layer. A replace goes by "RODURADA.KE~" and a rename, so the key file
// is at every moment the complete old or the complete new image; it is left mode 0400.
#ifndef VELM_APP_KEYS_KEY_FILE_STORE_H
#define VELM_APP_KEYS_KEY_FILE_STORE_H

#include <string>

#include "app/keys/key_store.h"

inline constexpr const char *KEY_FILE_NAME = "RODURADA.KEY";
inline constexpr const char *KEY_TEMP_FILE_NAME = "RODURADA.KE~";

class KeyFileStore final : public KeyStore {
  public:
    explicit KeyFileStore(std::string programDirectory);
    // ReadHeader and ReadKeys both read the first 672 bytes; a missing file, one that is
    // not a regular file, or one shorter than that gives -1.
    int ReadHeader(KeyFileImage &image) override;
    int Write(const KeyFileImage &image) override;
    int ReadKeys(KeyFileImage &image) override;

  private:
    int ReadImage(KeyFileImage &image);

    std::string programDirectory_;
};

#endif
