// velmcrypt against `openssl enc -des-cbc` on the same 256 MiB file in the same folder:
// wall time of each run (median of three) and the peak memory of velmcrypt. Targets:
// encryption without seal at most 0.65x OpenSSL's time, decryption at most 0.25x, sealed
// encryption and sealed decryption at most 0.75x, peak memory under 8 MiB.
#include <sys/resource.h>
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
#include <vector>

namespace {

namespace fs = std::filesystem;

// Times child processes that encrypt and decrypt one file of random data and prints how velmcrypt
// compares with openssl. main sets up a work folder, fills the file and makes three rounds of
// runs; Run measures one command, Median settles the three times and Report sets them against a
// target. velmcrypt works on the one path in place, so the order encrypt, decrypt, sealed encrypt,
// sealed decrypt matters: it brings the file back to plain data for the next round.
struct Measure {
    double seconds;
    long peakKiB;
};

// Starts one command and waits for it, so the time includes fork, exec and exit of the child. The
// sync beforehand writes out what earlier runs left in the page cache, which would otherwise slow
// this one.
Measure Run(const std::vector<std::string> &args) {
    ::sync();
    std::vector<char *> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the child has
    // called exec.
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    // The child leaves through _exit if exec fails, so that it does not flush its copy of the
    // parent's stdio buffers; 127 then shows up below as a failure.
    if (pid == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // wait4 gives the usage of this one child, where getrusage with RUSAGE_CHILDREN would give the
    // largest of the children so far. On Linux ru_maxrss is in KiB.
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time of a failed run would spoil the median, so the whole benchmark stops here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed: %s\n", args[0].c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// Sorts its own copy and takes the middle: 0.9, 0.5, 0.7 gives 0.7. The list must not be empty; an
// even count yields the upper of the two middle values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A lower ratio is better: 1.2 s against a reference of 2.0 s is 0.60x, which meets a target of
// 0.65.
void Report(const char *what, double seconds, double reference, double target) {
    double ratio = seconds / reference;
    std::printf("%-34s %7.3f s   %5.2fx OpenSSL (target <= %.2fx)  %s\n", what, seconds, ratio,
                target, ratio <= target ? "ok" : "OVER TARGET");
}

} // namespace

int main(int argc, char **argv) {
    const fs::path binDir = argc > 1 ? fs::path(argv[1]) : fs::path(VELM_BIN_DIR);
    // The second argument counts MiB; the default 256 shifted by 20 is 268435456 bytes.
    const std::uint64_t size = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 256) << 20;
    // The work folder lies beside the build, so both programs use the same disk.
    fs::path work = fs::path(VELM_BENCH_WORK_DIR) / ("filecrypt-" + std::to_string(::getpid()));
    fs::create_directories(work);
    for (const char *name : {"velmcrypt", "libsorvwin.so", "libquadwin.so"})
        fs::copy_file(binDir / name, work / name, fs::copy_options::overwrite_existing);
    const std::string velm = (work / "velmcrypt").string();
    const std::string file = (work / "DATA.BIN").string();
    {
        // The inner block closes the stream, so the data is handed to the system before the first
        // run reads the file.
        std::ofstream out(file, std::ios::binary);
        // The fixed seed gives the same data at every start.
        std::mt19937_64 random(1);
        std::vector<std::uint64_t> chunk(1 << 16);
        // A chunk is 65536 words of 8 bytes, 512 KiB, so a size in whole MiB is met exactly: 256
        // MiB takes 512 writes.
        for (std::uint64_t done = 0; done < size; done += chunk.size() * 8) {
            for (auto &x : chunk)
                x = random();
            out.write(reinterpret_cast<const char *>(chunk.data()),
                      static_cast<std::streamsize>(chunk.size() * 8));
        }
    }
    const std::string key = "133457799BBCDFF1";
    const std::string sslEnc = file + ".ssl", sslDec = file + ".ssl.dec";
    // OpenSSL 3 keeps DES in the legacy provider, and naming one provider stops the default one
    // from loading by itself, so both are named.
    std::vector<std::string> openssl = {"openssl", "enc",       "-des-cbc",        "-provider",
                                        "legacy",  "-provider", "default",         "-K",
                                        key,       "-iv",       "0001020304050607"};
    // Takes base by value, so the common openssl arguments stay as they are for the next command.
    auto with = [](std::vector<std::string> base, std::initializer_list<std::string> more) {
        base.insert(base.end(), more);
        return base;
    };

    std::vector<double> sslE, sslD, enc, dec, sealEnc, sealDec;
    long peak = 0;
    for (int round = 0; round < 3; ++round) {
        sslE.push_back(Run(with(openssl, {"-in", file, "-out", sslEnc})).seconds);
        sslD.push_back(Run(with(openssl, {"-d", "-in", sslEnc, "-out", sslDec})).seconds);
        for (auto [times, args] :
             {std::pair{&enc, std::vector<std::string>{velm, "encrypt", "--key-hex=" + key, file}},
              {&dec, {velm, "decrypt", "--no-seal-check", "--key-hex=" + key, file}},
              {&sealEnc, {velm, "encrypt", "--seal", "--key-hex=" + key, file}},
              {&sealDec, {velm, "decrypt", "--key-hex=" + key, file}}}) {
            Measure m = Run(args);
            times->push_back(m.seconds);
            // The largest peak of the twelve velmcrypt runs counts; the memory of openssl is not
            // looked at.
            peak = std::max(peak, m.peakKiB);
        }
    }
    const double e = Median(sslE), d = Median(sslD);
    std::printf("velmcrypt against openssl enc -des-cbc, %llu MiB in %s\n",
                static_cast<unsigned long long>(size >> 20), work.c_str());
    std::printf("%-34s %7.3f s\n%-34s %7.3f s\n", "openssl encrypt", e, "openssl decrypt", d);
    Report("velmcrypt encrypt", Median(enc), e, 0.65);
    Report("velmcrypt decrypt --no-seal-check", Median(dec), d, 0.25);
    Report("velmcrypt encrypt --seal", Median(sealEnc), e, 0.75);
    Report("velmcrypt decrypt (seal checked)", Median(sealDec), d, 0.75);
    std::printf("%-34s %7.2f MiB (target < 8 MiB)  %s\n", "velmcrypt peak memory", peak / 1024.0,
                peak < 8 * 1024 ? "ok" : "OVER TARGET");
    fs::remove_all(work);
    return 0;
}
