// The key file "RODURADA.KEY" in the program directory, read and replaced in one piece
// through the file layer. A replace goes by "RODURADA.KE~" and a rename, so the key file
// is at every moment the complete old or the complete new image; it is left mode 0400.
// Writers take the program directory's lock "RODURADA.LCK" and replace only the file
// this store read or wrote last.
#ifndef VELM_APP_KEYS_KEY_FILE_STORE_H
#define VELM_APP_KEYS_KEY_FILE_STORE_H

#include <string>

#include "app/keys/key_store.h"
#include "platform/dos/atomic_replace.h"

inline constexpr const char *KEY_FILE_NAME = "RODURADA.KEY";
inline constexpr const char *KEY_TEMP_FILE_NAME = "RODURADA.KE~";
// The lock every writer of the key file and the settings file holds (file_lock.h).
inline constexpr const char *PROGRAM_LOCK_FILE_NAME = "RODURADA.LCK";

class KeyFileStore final : public KeyStore {
  public:
    explicit KeyFileStore(std::string programDirectory);
    // ReadHeader and ReadKeys both read the image. Only a missing file gives
    // KEYFILE_MISSING; one that cannot be read, is no regular file (a symbolic link
    // included) or is not 672 bytes long gives KEYFILE_UNUSABLE.
    int ReadHeader(KeyFileImage &image) override;
    int Write(const KeyFileImage &image) override;
    int ReadKeys(KeyFileImage &image) override;

  private:
    int ReadImage(KeyFileImage &image);

    std::string programDirectory_;
    dos::FileSnapshot seen_; // the key file as it was last read or written
};

#endif
