// The costs around the key file: the password values, a logon (check and load), a save
// with its fsyncs (in the temporary folder), and the random bytes of a master key.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "app/keys/password_values.h"
#include "app/keys/random_block.h"

namespace {

// Measures the key file work in a temporary folder that lives as long as one benchmark function.
// The logon and save benchmarks set a password and fill the key table through Configuration before
// their timed loops. A logon then needs the saved file, and reads the header before it checks the
// password and loads the keys.
struct BenchDir {
    std::string path;
    BenchDir() {
        // mkdtemp writes the final name over the six X characters, so it needs a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "velm-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl + "/";
    }
    ~BenchDir() { std::filesystem::remove_all(path); }
};

// Adds KEY_TABLE_SIZE keys that differ in name alone, so that load and save are measured with that
// many entries.
void FillTable(Configuration &config) {
    char name[16], phrase[16] = {};
    const std::uint8_t value[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    for (int i = 0; i < KEY_TABLE_SIZE; ++i) {
        SetKeyText(name, "Schluessel " + std::to_string(i));
        config.AddKey(KEY_KIND_VALUE, name, phrase, value);
    }
}

void BM_DerivePasswordValues(benchmark::State &state) {
    std::uint8_t unlock[8], check[8];
    for (auto _ : state) {
        DerivePasswordValues("GEHEIMNIS", unlock, check);
        benchmark::DoNotOptimize(check);
    }
}
BENCHMARK(BM_DerivePasswordValues);

void BM_Logon(benchmark::State &state) {
    BenchDir dir;
    {
        // The writer goes out of scope before the timing starts; the loop gets its keys from the
        // file alone.
        Configuration writer(dir.path);
        writer.SetPassword("GEHEIMNIS");
        FillTable(writer);
        if (writer.SaveKeys() != 0)
            state.SkipWithError("key file not written");
    }
    for (auto _ : state) {
        // A new Configuration per iteration makes each logon start without anything loaded by the
        // one before.
        Configuration config(dir.path);
        config.ReadKeyHeader();
        benchmark::DoNotOptimize(config.CheckPassword("GEHEIMNIS"));
        config.LoadKeys();
    }
}
BENCHMARK(BM_Logon);

void BM_SaveKeys(benchmark::State &state) {
    BenchDir dir;
    Configuration config(dir.path);
    config.SetPassword("GEHEIMNIS");
    FillTable(config);
    // The table is filled once outside the loop, so just the saving is timed, again and again into
    // the same folder.
    for (auto _ : state)
        benchmark::DoNotOptimize(config.SaveKeys());
}
BENCHMARK(BM_SaveKeys)->Unit(benchmark::kMicrosecond);

void BM_RandomBlock(benchmark::State &state) {
    std::uint8_t block[8];
    for (auto _ : state) {
        RandomBlock(block);
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(BM_RandomBlock);

} // namespace

BENCHMARK_MAIN();
