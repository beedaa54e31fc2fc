// Speed of SORVANE against OpenSSL 3 (legacy provider) and nettle on the program's
// request size, 32 KB, single-threaded: each iteration is one request with its own key
// set-up, as the file engine sends them; also the table path alone, as without AVX2.
// Ends with a side-by-side table of MB/s.
#include <benchmark/benchmark.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "softcipher/cipher_context.h"
#include "softcipher/sorvane.h"

namespace {

// Runs the four DES operations through four implementations on an equal buffer, key and start
// value, and compares their rates. main registers sixteen benchmarks named
// operation/implementation; each sets its processed bytes, from which the library works out a
// rate. SummaryReporter stores these rates by name while the benchmarks run, and PrintSummary
// looks them up by the same names afterwards, so a name changed in one place must be changed in
// the other.
constexpr std::size_t kRequestBytes = 32 * 1024;

const std::uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
const std::uint8_t kIv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};

// The values 0 to 3 index kOperationNames, and main casts its loop counter to this type, so both
// lists must keep the same order.
enum Operation { kEcbEncrypt, kEcbDecrypt, kCbcEncrypt, kCbcDecrypt };
const char *const kOperationNames[] = {"EcbEncrypt", "EcbDecrypt", "CbcEncrypt", "CbcDecrypt"};
bool IsCbc(Operation op) {
    return op == kCbcEncrypt || op == kCbcDecrypt;
}
bool IsDecrypt(Operation op) {
    return op == kEcbDecrypt || op == kCbcDecrypt;
}
std::uint16_t ModeOf(Operation op) {
    return static_cast<std::uint16_t>((IsCbc(op) ? CP_CBC : CP_ECB) |
                                      (IsDecrypt(op) ? CP_DECRYPT : CP_ENCRYPT));
}

// Fills the buffer with a fixed pattern modulo 256: the first bytes are 7, 138 and 13.
std::vector<std::uint8_t> Buffer() {
    std::vector<std::uint8_t> b(kRequestBytes);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return b;
}

// Works in place without refilling the buffer, so the output of one iteration is the input of the
// next. ECB requests carry no start value.
void Sorvane(benchmark::State &state, Operation op) {
    std::vector<std::uint8_t> data = Buffer();
    const std::uint16_t mode = ModeOf(op);
    for (auto _ : state) {
        // The length is given in blocks of 8 bytes: 32768 / 8 = 4096, which fits the 16-bit field.
        CRYPTPARAM request{data.data(),
                           data.data(),
                           kKey,
                           IsCbc(op) ? kIv : nullptr,
                           0,
                           mode,
                           static_cast<std::uint16_t>(kRequestBytes / 8)};
        SORVANE(&request);
        benchmark::DoNotOptimize(data.data());
        // Makes the compiler treat the buffer as read here, so the writes of the request cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    // The library turns this total into the counter bytes_per_second, which the summary table
    // reads.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRequestBytes));
}

// The same requests through the table-driven rounds only, as on a processor without
// AVX2: a cipher context per request, as SORVANE sets one up for each call.
void TablePath(benchmark::State &state, Operation op) {
    std::vector<std::uint8_t> data = Buffer();
    const std::uint16_t mode = ModeOf(op);
    for (auto _ : state) {
        // Built inside the loop so that the key set-up is part of the measured time, as in the
        // other implementations.
        sorv::CipherContext context(kKey);
        context.SetChain(kIv);
        context.Process(mode, data.data(), data.data(), kRequestBytes / 8,
                        sorv::CipherPath::kTable);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRequestBytes));
}

void OpenSsl(benchmark::State &state, Operation op) {
    std::vector<std::uint8_t> data = Buffer();
    // Fetched once, outside the timing. The fetch finds DES only if main could load the legacy
    // provider; otherwise this benchmark is skipped with an error and the others still run.
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, IsCbc(op) ? "DES-CBC" : "DES-ECB", nullptr);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (cipher == nullptr || ctx == nullptr) {
        state.SkipWithError("OpenSSL has no DES (legacy provider missing)");
        EVP_CIPHER_CTX_free(ctx);
        return;
    }
    const int enc = IsDecrypt(op) ? 0 : 1;
    for (auto _ : state) {
        int len = 0;
        // Passing the key again in each iteration makes OpenSSL repeat its key set-up.
        EVP_CipherInit_ex2(ctx, cipher, kKey, IsCbc(op) ? kIv : nullptr, enc, nullptr);
        // With padding on, decryption would hold back the last block. Switched off, the update
        // below puts out all 32768 bytes of whole blocks, so no final call is needed.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_CipherUpdate(ctx, data.data(), &len, data.data(), static_cast<int>(kRequestBytes));
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRequestBytes));
}

// nettle's CBC functions call the cipher with an untyped context. This wrapper has exactly that
// signature, which avoids calling des_encrypt through a cast function pointer.
void EncryptBlocks(const void *ctx, std::size_t n, std::uint8_t *dst, const std::uint8_t *src) {
    des_encrypt(static_cast<const des_ctx *>(ctx), n, dst, src);
}
void DecryptBlocks(const void *ctx, std::size_t n, std::uint8_t *dst, const std::uint8_t *src) {
    des_decrypt(static_cast<const des_ctx *>(ctx), n, dst, src);
}

void Nettle(benchmark::State &state, Operation op) {
    std::vector<std::uint8_t> data = Buffer();
    for (auto _ : state) {
        des_ctx ctx;
        std::uint8_t iv[8];
        // The CBC calls write the last ciphertext block back into iv, so each iteration needs a
        // new copy to start from the same value.
        std::memcpy(iv, kIv, 8);
        des_set_key(&ctx, kKey);
        switch (op) {
        case kEcbEncrypt:
            des_encrypt(&ctx, kRequestBytes, data.data(), data.data());
            break;
        case kEcbDecrypt:
            des_decrypt(&ctx, kRequestBytes, data.data(), data.data());
            break;
        case kCbcEncrypt:
            cbc_encrypt(&ctx, EncryptBlocks, 8, iv, kRequestBytes, data.data(), data.data());
            break;
        case kCbcDecrypt:
            cbc_decrypt(&ctx, DecryptBlocks, 8, iv, kRequestBytes, data.data(), data.data());
            break;
        }
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRequestBytes));
}

// Console output as usual, and the rates kept for the table at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        // The base class does the usual printing; without this call the console would stay empty
        // during the runs.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // With repetitions the library also reports mean, median and deviation. Of these just
            // the median is kept; it comes after the single runs and replaces their value under
            // the same name.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end())
                mbPerSecond_[run.run_name.function_name] = rate->second.value / 1e6;
        }
    }

    void PrintSummary() const {
        std::printf("\n32 KB requests, MB/s (10^6 bytes), single-threaded\n");
        std::printf("%-11s %9s %9s %9s %10s %10s %10s   %s\n", "", "SORVANE", "OpenSSL", "nettle",
                    "x OpenSSL", "x nettle", "tables x", "target");
        for (int op = 0; op < 4; ++op) {
            const std::string name = kOperationNames[op];
            const double own = Get(name + "/SORVANE"), ossl = Get(name + "/OpenSSL"),
                         nettle = Get(name + "/nettle"), tables = Get(name + "/tables");
            // The target is text for the reader; the program does not compare the ratio with it.
            const char *target =
                op == kCbcEncrypt ? "1.8 x OpenSSL" : "12 x OpenSSL with AVX2, else 2.5 x";
            // A missing rate is 0.0, and the checks before dividing turn its ratio into 0.00. With
            // 900 MB/s against 75 MB/s the column shows 12.00.
            std::printf("%-11s %9.1f %9.1f %9.1f %10.2f %10.2f %10.2f   %s\n", name.c_str(), own,
                        ossl, nettle, ossl > 0 ? own / ossl : 0.0, nettle > 0 ? own / nettle : 0.0,
                        ossl > 0 ? tables / ossl : 0.0, target);
        }
    }

  private:
    // Gives 0.0 for a benchmark that has no rate, because it was skipped or left out by a filter
    // on the command line.
    double Get(const std::string &name) const {
        const auto it = mbPerSecond_.find(name);
        return it == mbPerSecond_.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> mbPerSecond_;
};

} // namespace

int main(int argc, char **argv) {
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    // Loading a provider explicitly stops OpenSSL from loading the default one by itself, so it is
    // loaded here too.
    OSSL_PROVIDER *base = OSSL_PROVIDER_load(nullptr, "default");
    if (legacy == nullptr)
        std::fprintf(stderr, "OpenSSL legacy provider not available\n");

    for (int op = 0; op < 4; ++op) {
        const std::string name = kOperationNames[op];
        const Operation o = static_cast<Operation>(op);
        benchmark::RegisterBenchmark((name + "/SORVANE").c_str(), Sorvane, o);
        benchmark::RegisterBenchmark((name + "/tables").c_str(), TablePath, o);
        benchmark::RegisterBenchmark((name + "/OpenSSL").c_str(), OpenSsl, o);
        benchmark::RegisterBenchmark((name + "/nettle").c_str(), Nettle, o);
    }
    // Initialize takes the library's own flags out of argv; whatever is left is reported as
    // unknown and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the runs, since they fill the table of rates.
    reporter.PrintSummary();
    benchmark::Shutdown();

    // The providers are unloaded last, after the benchmarks that use their ciphers.
    if (legacy != nullptr)
        OSSL_PROVIDER_unload(legacy);
    if (base != nullptr)
        OSSL_PROVIDER_unload(base);
    return 0;
}
