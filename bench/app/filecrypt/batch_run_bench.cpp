// What the batch run adds to the engine: 1000 files of 4 KiB encrypted and decrypted
// again, once file by file through the engine alone and once through RunBatch with a
// front end that does nothing, with the log switched off and on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/filecrypt/batch_run.h"
#include "app/filecrypt/crypt_engine.h"

namespace {

const std::uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
constexpr int kFiles = 1000;

// A folder under the temporary folder with kFiles files of 4 KiB, removed at the end.
struct Folder {
    std::string folder;
    std::vector<std::string> paths;
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velm-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        folder = tmpl;
        for (int i = 0; i < kFiles; ++i) {
            paths.push_back(folder + "/BRIEF" + std::to_string(i) + ".TXT");
            std::ofstream(paths.back(), std::ios::binary) << std::string(4096, 'x');
        }
    }
    ~Folder() { std::filesystem::remove_all(folder); }
};

struct QuietFront final : BatchFront {
    void FileBegins(const std::string &, std::size_t, std::size_t) override {}
    bool FileProgress(std::uint64_t, std::uint64_t) override { return false; }
    bool ReportResult(int, const std::string &) override { return false; }
    SealAnswer AskSeal(int, const std::string &) override { return SealAnswer::Keep; }
    void LogFailed() override {}
};

void EngineAlone(benchmark::State &state) {
    Folder files;
    for (auto _ : state) {
        for (const std::string &path : files.paths)
            if (EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE) != 0)
                state.SkipWithError("an encryption failed");
        for (const std::string &path : files.paths)
            if (DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE) != 0)
                state.SkipWithError("a decryption failed");
    }
}
BENCHMARK(EngineAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void ThroughTheBatch(benchmark::State &state) {
    Folder files;
    BatchRequest request;
    request.seal = true;
    request.keyValue = kKey;
    request.keyName = "Bench";
    request.logPath = files.folder + "/RODURADA.LOG";
    request.logging = state.range(0) != 0;
    request.paths = files.paths;
    QuietFront front;
    for (auto _ : state) {
        request.mode = BatchMode::Encrypt;
        if (RunBatch(request, front).firstNotDone != 0)
            state.SkipWithError("an encryption failed");
        request.mode = BatchMode::Decrypt;
        if (RunBatch(request, front).firstNotDone != 0)
            state.SkipWithError("a decryption failed");
    }
}
BENCHMARK(ThroughTheBatch)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("logging")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
