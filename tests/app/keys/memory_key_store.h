// A key store that keeps the image in memory, for tests of the Configuration that need
// no file: it can be empty (no key file) and can refuse writes.
#ifndef VELM_TESTS_APP_KEYS_MEMORY_KEY_STORE_H
#define VELM_TESTS_APP_KEYS_MEMORY_KEY_STORE_H

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/keys/key_store.h"

struct MemoryImage {
    std::optional<std::vector<std::uint8_t>> bytes; // none: no key file
    bool refuseWrites = false;
    bool changedElsewhere = false; // writes find the file changed by another program
    int writes = 0;
};

class MemoryKeyStore final : public KeyStore {
  public:
    explicit MemoryKeyStore(std::shared_ptr<MemoryImage> image) : image_(std::move(image)) {}
    int ReadHeader(KeyFileImage &out) override { return Read(out); }
    int ReadKeys(KeyFileImage &out) override { return Read(out); }
    int Write(const KeyFileImage &in) override {
        if (image_->refuseWrites)
            return -1;
        if (image_->changedElsewhere)
            return KEYFILE_CHANGED;
        ++image_->writes;
        image_->bytes.emplace(in, in + KEYFILE_SIZE);
        return 0;
    }

  private:
    int Read(KeyFileImage &out) {
        if (!image_->bytes || image_->bytes->size() < KEYFILE_SIZE)
            return -1;
        std::memcpy(out, image_->bytes->data(), KEYFILE_SIZE);
        return 0;
    }
    std::shared_ptr<MemoryImage> image_;
};

#endif
