// Runs the whole per-file engine over any bytes as a file on disk: the check, the
// decryption with or without seal check, and the answer to a seal question. Whatever
// the bytes, a refused file must keep its bytes and no temporary file may stay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"

namespace {

const std::uint8_t kUserKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
constexpr std::uint8_t kMagic[6] = {0xCD, 0x20, 'Z', 'O', 'V', 0x1A};

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

// The fuzzer's own folder, removed when the fuzzer ends.
struct FuzzFolder {
    std::string path;
    FuzzFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velm-fuzz-XXXXXX").string();
        Require(::mkdtemp(tmpl.data()) != nullptr);
        path = tmpl + "/";
    }
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string &Folder() {
    static const FuzzFolder folder;
    return folder.path;
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t CountNames() {
    std::size_t n = 0;
    for ([[maybe_unused]] auto &e : std::filesystem::directory_iterator(Folder()))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    // Most inputs get the signature and a key check that fits, so the data is reached.
    if ((control & 0x04) && bytes.size() >= 64) {
        std::memcpy(bytes.data(), kMagic, sizeof kMagic);
        std::uint8_t fileKey[8];
        std::memcpy(fileKey, kUserKey, 8);
        if (static_cast<std::uint8_t>(bytes[54]) >= 2)
            DeriveKeyVariant(fileKey);
        MakeKeyCheck(fileKey, reinterpret_cast<std::uint8_t *>(bytes.data()) + 35, CIPHER_SOFTWARE);
    }
    const std::string path = Folder() + "FUZZ.DAT";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    const int check = CheckOneFile(path, kUserKey, true, CIPHER_SOFTWARE);
    int r = DecryptOneFile(path, kUserKey, control & 0x01, CIPHER_SOFTWARE);
    Require(check == CRYPT_OK || r == check);
    if (r == CRYPT_SEAL_MISMATCH || r == CRYPT_NO_SEAL) {
        // The question keeps its output open without a name.
        Require(CountNames() == 1);
        Require(ReadAll(path) == bytes);
        r = FinishSealQuestion(path, kUserKey, control & 0x02);
    }
    if (r != CRYPT_OK && r != CRYPT_OLD_VERSION)
        Require(ReadAll(path) == bytes);
    Require(CountNames() <= 1);
    std::filesystem::remove(path);
    return 0;
}
