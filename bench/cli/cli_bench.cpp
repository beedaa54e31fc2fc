// velmcrypt as scripts use it: `encrypt -r` over a folder of 10 000 files of 4 KiB against
// the same files named one by one (target: at most 1.2 times), and `cat` of a 256 MiB
// file against `decrypt` of it (target: no slower). Wall time, median of three runs; the
// folder runs take one file after another (-j1), so that only the walk differs.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(VELM_BIN_DIR) + "/velmcrypt";
const std::string kKey = "--key-hex=0123456789ABCDEF";

// One run with standard output to /dev/null; the seconds it took.
double Run(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A file not done is said on standard error; the time still counts.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "velmcrypt %s ended with %d\n", args[1].c_str(),
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Report(const char *what, double seconds, double reference, const char *against,
            double target) {
    const double ratio = seconds / reference;
    std::printf("%-36s %7.3f s   %5.2fx %s (target <= %.2fx)  %s\n", what, seconds, ratio, against,
                target, ratio <= target ? "ok" : "OVER TARGET");
}

std::string Bytes(std::size_t n, std::mt19937_64 &random) {
    std::string bytes(n, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

} // namespace

int main() {
    const fs::path work = fs::path(VELM_BENCH_WORK_DIR) / "cli";
    fs::remove_all(work);
    const fs::path program = work / "program", folder = work / "files";
    fs::create_directories(program);
    const std::string dir = "--dir=" + program.string();
    std::mt19937_64 random(13);

    // 100 folders of 100 files each.
    std::vector<std::string> named{"encrypt", "-j1", dir, kKey, "--"};
    for (int d = 0; d < 100; ++d) {
        char name[32];
        std::snprintf(name, sizeof name, "d%04d", d);
        const fs::path sub = folder / name;
        fs::create_directories(sub);
        for (int f = 0; f < 100; ++f) {
            std::snprintf(name, sizeof name, "f%04d.dat", f);
            const fs::path file = sub / name;
            std::ofstream(file, std::ios::binary) << Bytes(4096, random);
            named.push_back(file.string());
        }
    }
    std::vector<double> recursive, oneByOne;
    for (int i = 0; i < 3; ++i) {
        recursive.push_back(Run({"encrypt", "-j1", dir, kKey, "-r", folder.string()}));
        Run({"decrypt", "-j1", dir, kKey, "--no-seal-check", "-r", folder.string()});
        oneByOne.push_back(Run(named));
        Run({"decrypt", "-j1", dir, kKey, "--no-seal-check", "-r", folder.string()});
    }
    const double byName = Median(oneByOne);
    std::printf("%-36s %7.3f s\n", "encrypt, 10 000 files named", byName);
    Report("encrypt -r, the same folder", Median(recursive), byName, "named", 1.2);

    const fs::path large = work / "large.dat";
    {
        std::ofstream out(large, std::ios::binary);
        for (int i = 0; i < 256; ++i)
            out << Bytes(1 << 20, random);
    }
    std::vector<double> cat, decrypt;
    for (int i = 0; i < 3; ++i) {
        Run({"encrypt", dir, kKey, "--seal", large.string()});
        cat.push_back(Run({"cat", dir, kKey, large.string()}));
        decrypt.push_back(Run({"decrypt", dir, kKey, large.string()}));
    }
    const double decrypted = Median(decrypt);
    std::printf("%-36s %7.3f s\n", "decrypt, 256 MiB sealed", decrypted);
    Report("cat, the same file", Median(cat), decrypted, "decrypt", 1.0);
    fs::remove_all(work);
    return 0;
}
