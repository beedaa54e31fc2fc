// What one small file costs the engine besides its DES work: the checks (the program's
// own files among them), the lock, the unnamed output, the copy of attributes, the
// syncs and the swap of names. A 2 KB file, encrypted and decrypted again; and the
// eligibility check alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/cipher/cipher_select.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/filecrypt/file_checks.h"

namespace {

const std::uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};

// A folder under the temporary folder with one 2 KB file, removed at the end.
struct SmallFile {
    std::string folder, path;
    SmallFile() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velm-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        folder = tmpl;
        path = folder + "/LETTER.TXT";
        std::ofstream(path, std::ios::binary) << std::string(2048, 'x');
    }
    ~SmallFile() { std::filesystem::remove_all(folder); }
};

void EncryptAndDecrypt(benchmark::State &state) {
    SmallFile file;
    for (auto _ : state) {
        if (EncryptOneFile(file.path, kKey, state.range(0) != 0, CIPHER_SOFTWARE) != 0 ||
            DecryptOneFile(file.path, kKey, state.range(0) != 0, CIPHER_SOFTWARE) != 0)
            state.SkipWithError("the round trip failed");
    }
}
BENCHMARK(EncryptAndDecrypt)->Arg(0)->Arg(1)->ArgName("sealed")->Unit(benchmark::kMillisecond);

void CheckEligible(benchmark::State &state) {
    SmallFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckFileEligible(file.path));
}
BENCHMARK(CheckEligible)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
