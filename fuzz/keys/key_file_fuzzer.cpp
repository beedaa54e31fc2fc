// Reads any bytes as a key file and loads it after the password. The first byte chooses
// how the rest is taken: odd, as the file itself (bit 1 then puts the password's check
// value in front, so that its records are read under whatever master key it unwraps);
// even, as the 656 plain record bytes of a file written under a fixed password and
// master key, so that the record checks see every kind of record. A file that loads
// undamaged must write back byte for byte; a damaged one is never written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "app/cipher/soft_des.h"
#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "app/keys/password_values.h"

namespace {

constexpr const char *kPassword = "GEHEIM";
const std::uint8_t kMasterKey[8] = {0x3B, 0x70, 0x15, 0xC4, 0x9E, 0x62, 0xA8, 0xD3};

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

struct Files {
    std::uint8_t image[KEYFILE_SIZE];
    std::size_t size = 0;
    std::uint8_t written[KEYFILE_SIZE];
    int writes = 0;
};

class FuzzStore final : public KeyStore {
  public:
    explicit FuzzStore(Files &files) : files_(files) {}
    int ReadHeader(KeyFileImage &image) override { return Read(image); }
    int ReadKeys(KeyFileImage &image) override { return Read(image); }
    int Write(const KeyFileImage &image) override {
        std::memcpy(files_.written, image, KEYFILE_SIZE);
        ++files_.writes;
        return 0;
    }

  private:
    int Read(KeyFileImage &image) {
        if (files_.size < KEYFILE_SIZE)
            return -1;
        std::memcpy(image, files_.image, KEYFILE_SIZE);
        return 0;
    }
    Files &files_;
};

// The file a writer with kPassword and kMasterKey makes from these plain records.
void BuildFile(const std::uint8_t *records, std::size_t n, Files &files) {
    std::uint8_t unlock[8];
    DerivePasswordValues(kPassword, unlock, files.image);
    std::memcpy(files.image + KEYFILE_WRAPPED_OFFSET, kMasterKey, 8);
    SoftEcbBlock(unlock, files.image + KEYFILE_WRAPPED_OFFSET, CP_DECRYPT);
    std::memset(files.image + KEYFILE_RECORDS_OFFSET, 0, KEYFILE_RECORDS_SIZE);
    std::memcpy(files.image + KEYFILE_RECORDS_OFFSET, records,
                n < KEYFILE_RECORDS_SIZE ? n : KEYFILE_RECORDS_SIZE);
    SoftEcbRun(kMasterKey, files.image + KEYFILE_RECORDS_OFFSET, KEYFILE_RECORD_BLOCKS, CP_ENCRYPT);
    files.size = KEYFILE_SIZE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    Files files;
    if (data[0] & 1) {
        files.size = size - 1 < KEYFILE_SIZE ? size - 1 : KEYFILE_SIZE;
        std::memcpy(files.image, data + 1, files.size);
        // Bit 1: the check value of the password, so that the records are read as well.
        std::uint8_t unlock[8];
        if ((data[0] & 2) && files.size >= 8)
            DerivePasswordValues(kPassword, unlock, files.image);
    } else {
        BuildFile(data + 1, size - 1, files);
    }

    Configuration config("/nonexistent/", std::make_unique<FuzzStore>(files));
    if (config.ReadKeyHeader() != 0) {
        Require(files.size < KEYFILE_SIZE);
        return 0;
    }
    if (config.CheckPassword(kPassword) != 1) {
        Require(std::memcmp(config.masterKey, "\0\0\0\0\0\0\0\0", 8) == 0);
        return 0;
    }
    Require(config.LoadKeys() == 0);
    Require(config.KeyCount() >= 0 && config.KeyCount() <= KEY_TABLE_SIZE);
    for (int i = 0; i < KEY_TABLE_SIZE; ++i) {
        const auto *record = reinterpret_cast<const std::uint8_t *>(&config.keys[i]);
        Require(ClassifyKeyRecord(record) ==
                (i < config.KeyCount() ? KeyRecordState::Key : KeyRecordState::Empty));
    }
    if (config.KeyFileDamaged()) {
        Require(config.SaveKeys() == -1 && files.writes == 0);
    } else {
        Require(config.SaveKeys() == 0 && files.writes == 1);
        Require(std::memcmp(files.written, files.image, KEYFILE_SIZE) == 0);
    }
    return 0;
}
