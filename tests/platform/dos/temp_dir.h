// A fresh directory under the system's temporary folder for one test, removed with
// everything in it when the test ends; and small helpers to read and write files.
#ifndef VELM_TESTS_PLATFORM_DOS_TEMP_DIR_H
#define VELM_TESTS_PLATFORM_DOS_TEMP_DIR_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velm-test-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path_ = tmpl + "/";
    }
    ~TempDir() {
        std::error_code ec;
        // Give back write permission first, so that read-only folders go too.
        for (auto &e : std::filesystem::recursive_directory_iterator(path_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // The folder, ending in '/'.
    const std::string &Path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + name; }
    // Writes a file of that name and gives its path.
    std::string File(const std::string &name, const std::string &bytes) const {
        std::ofstream(path_ + name, std::ios::binary | std::ios::trunc) << bytes;
        return path_ + name;
    }

  private:
    std::string path_;
};

inline void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

#endif
