// The windowed batch against the engine alone on 1000 files of 4 KiB in one folder: wall
// time of encrypting and decrypting them all (median of nine rounds, run in turn), with
// the log off and on, and the resident memory after each round. Targets: the batch adds
// at most 5 % to the engine's time; memory stays flat from round to round. The folder is
// beside the build, or the one given as the first argument (a tmpfs such as /dev/shm
// takes the disk's flushes out, which leaves the batch's own cost the most visible).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_batch.h"
#include "app/filecrypt/crypt_engine.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/headless_display.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"

namespace {

namespace fs = std::filesystem;

const std::uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 4096;
constexpr int kRounds = 9;

struct Dialog : CryptBatchDialog {
    std::uint16_t Mode() const override { return mode; }
    std::uint8_t SealOption() const override { return 0; }
    std::uint16_t Cipher() const override { return CIPHER_SOFTWARE; }
    const std::uint8_t *KeyValue() const override { return kKey; }
    std::string KeyName() const override { return "Messung"; }
    std::string LogPath() const override { return logPath; }
    bool LogEnabled() const override { return logEnabled; }
    std::vector<std::string> ChosenPaths() const override { return paths; }
    std::uint16_t mode = CRYPT_MODE_ENCRYPT;
    std::string logPath;
    bool logEnabled = false;
    std::vector<std::string> paths;
};

double Seconds(const std::function<void()> &run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char **argv) {
    const fs::path work = fs::path(argc > 1 ? argv[1] : VELM_BENCH_WORK_DIR) /
                          ("crypt-batch-" + std::to_string(::getpid()));
    fs::create_directories(work);
    Dialog dialog;
    dialog.logPath = (work / "RODURADA.LOG").string();
    std::string bytes(kFileSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    for (int i = 0; i < kFiles; ++i) {
        const fs::path p = work / ("datei" + std::to_string(i) + ".txt");
        std::ofstream(p, std::ios::binary) << bytes;
        dialog.paths.push_back(p.string());
    }

    kit::HeadlessDisplay display;
    kit::EventManager events(display);
    kit::WindowManager windows(display, events);
    kit::Storage storage(std::string(VELM_BIN_DIR) + "/VELMWIN.DAT");
    if (storage.Error()) {
        std::fprintf(stderr, "VELMWIN.DAT not found in %s\n", VELM_BIN_DIR);
        return 1;
    }

    auto engine = [&](bool encrypt) {
        for (const std::string &p : dialog.paths) {
            const int r = encrypt ? EncryptOneFile(p, kKey, false, CIPHER_SOFTWARE)
                                  : DecryptOneFile(p, kKey, false, CIPHER_SOFTWARE);
            if (r != CRYPT_OK) {
                std::fprintf(stderr, "engine: %d for %s\n", r, p.c_str());
                std::exit(1);
            }
        }
    };
    auto batch = [&](bool encrypt, bool log) {
        dialog.mode = encrypt ? CRYPT_MODE_ENCRYPT : 0;
        dialog.logEnabled = log;
        RunCryptBatch(dialog);
    };

    std::vector<double> engineTimes, batchTimes, loggedTimes;
    std::vector<long> resident;
    for (int round = 0; round < kRounds; ++round) {
        // In turn, and in the opposite order every other round, so that a change in the
        // machine's load falls on both sides.
        auto engineRound = [&] {
            engineTimes.push_back(Seconds([&] {
                engine(true);
                engine(false);
            }));
        };
        auto batchRound = [&] {
            batchTimes.push_back(Seconds([&] {
                batch(true, false);
                batch(false, false);
            }));
        };
        if (round % 2 == 0) {
            engineRound();
            batchRound();
        } else {
            batchRound();
            engineRound();
        }
        loggedTimes.push_back(Seconds([&] {
            batch(true, true);
            batch(false, true);
        }));
        resident.push_back(ResidentKiB());
    }
    const double e = Median(engineTimes), b = Median(batchTimes), l = Median(loggedTimes);
    const double added = (b / e - 1) * 100;
    std::printf("%d files of %zu bytes, encrypted and decrypted, in %s\n", kFiles, kFileSize,
                work.c_str());
    std::printf("%-28s %7.3f s\n", "engine alone", e);
    std::printf("%-28s %7.3f s   %+5.1f %% (target <= +5 %%)  %s\n", "windowed batch, no log", b,
                added, added <= 5 ? "ok" : "OVER TARGET");
    std::printf("%-28s %7.3f s   %+5.1f %% (the log's 2000 lines)\n", "windowed batch, log on", l,
                (l / e - 1) * 100);
    std::printf("resident memory after each round:");
    for (long kib : resident)
        std::printf(" %ld", kib);
    const long growth = resident.back() - resident.front();
    std::printf(" KiB   growth %ld KiB  %s\n", growth, growth <= 64 ? "flat" : "GROWING");
    fs::remove_all(work);
    return 0;
}
