// velmcrypt over eight files of 64 MiB with -j 1 and with -j 8, and over 1000 files of
// 4 KiB with the default jobs: wall time of each run (median of three). Targets: -j 8 at
// least 5x faster than -j 1 on a machine of 8 processors or more; at most 0.6 ms a
// small file. The eight large files are run twice: on the disk of the build tree, where
// the 1 GiB of synced writes (outputs and wipes) can set the pace, and in memory
// (/dev/shm, where there is one), which shows how the work itself spreads over the
// processors.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Run(const std::vector<std::string> &args) {
    ::sync();
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed: %s %s\n", args[0].c_str(), args[1].c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void WriteRandom(const std::string &path, std::uint64_t bytes, std::uint64_t seed) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> chunk(std::min<std::uint64_t>(bytes / 8, 1 << 16));
    for (std::uint64_t done = 0; done < bytes; done += chunk.size() * 8) {
        for (auto &x : chunk)
            x = random();
        out.write(reinterpret_cast<const char *>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size() * 8));
    }
}

// NAME<i>.EXT built without string concatenation, which GCC 12 warns about wrongly.
std::string Numbered(const char *format, int i) {
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

std::string Velmcrypt(const fs::path &binDir, const fs::path &work) {
    fs::create_directories(work);
    for (const char *name : {"velmcrypt", "libsorvwin.so", "libquadwin.so"})
        fs::copy_file(binDir / name, work / name, fs::copy_options::overwrite_existing);
    return (work / "velmcrypt").string();
}

std::vector<std::string> Command(const std::string &velm, const char *what, const std::string &jobs,
                                 const std::vector<std::string> &files) {
    std::vector<std::string> args = {velm, what, jobs, "--key-hex=133457799BBCDFF1"};
    if (std::string(what) == "decrypt")
        args.insert(args.begin() + 2, "--no-seal-check");
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

// -j 1 against -j 8 over eight large files in work; the ratio of the medians.
double LargeFiles(const fs::path &binDir, const fs::path &work, std::uint64_t large) {
    const std::string velm = Velmcrypt(binDir, work);
    std::vector<std::string> big;
    for (int i = 0; i < 8; ++i) {
        big.push_back((work / Numbered("BIG%d.BIN", i)).string());
        WriteRandom(big.back(), large, static_cast<std::uint64_t>(i) + 1);
    }
    std::vector<double> one, eight;
    for (int round = 0; round < 3; ++round) {
        one.push_back(Run(Command(velm, "encrypt", "--jobs=1", big)));
        Run(Command(velm, "decrypt", "--jobs=8", big));
        eight.push_back(Run(Command(velm, "encrypt", "--jobs=8", big)));
        Run(Command(velm, "decrypt", "--jobs=8", big));
    }
    const double ratio = Median(one) / Median(eight);
    std::printf("velmcrypt encrypt, 8 files of %llu MiB in %s (%u processors)\n",
                static_cast<unsigned long long>(large >> 20), work.c_str(),
                std::thread::hardware_concurrency());
    std::printf("%-34s %7.3f s\n%-34s %7.3f s   %5.2fx faster\n", "--jobs=1", Median(one),
                "--jobs=8", Median(eight), ratio);
    fs::remove_all(work);
    return ratio;
}

} // namespace

int main(int argc, char **argv) {
    const fs::path binDir = argc > 1 ? fs::path(argv[1]) : fs::path(VELM_BIN_DIR);
    const std::uint64_t large = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 64) << 20;
    const std::string run = Numbered("jobs-%d", static_cast<int>(::getpid()));
    const fs::path work = fs::path(VELM_BENCH_WORK_DIR) / run;

    const double onDisk = LargeFiles(binDir, work, large);
    std::printf("  on disk: %.2fx (the disk's synced writes can bound it)\n", onDisk);
    std::error_code error;
    if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
        const double inMemory = LargeFiles(binDir, fs::path("/dev/shm") / run, large);
        std::printf("  in memory: %.2fx (target >= 5x)  %s\n", inMemory,
                    inMemory >= 5 ? "ok" : "UNDER TARGET");
    }

    const std::string velm = Velmcrypt(binDir, work);
    std::vector<std::string> small;
    for (int i = 0; i < 1000; ++i) {
        small.push_back((work / Numbered("S%d.TXT", i)).string());
        WriteRandom(small.back(), 4096, static_cast<std::uint64_t>(i) + 100);
    }
    std::vector<double> perFile;
    for (int round = 0; round < 3; ++round) {
        perFile.push_back(Run(Command(velm, "encrypt", "--jobs=8", small)) / 1000 * 1e3);
        Run(Command(velm, "decrypt", "--jobs=8", small));
    }
    const double ms = Median(perFile);
    std::printf("%-34s %7.3f ms a file (target <= 0.6 ms)  %s\n", "1000 files of 4 KiB, --jobs=8",
                ms, ms <= 0.6 ? "ok" : "OVER TARGET");
    fs::remove_all(work);
    return 0;
}
