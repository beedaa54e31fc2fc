// The window file reader on any bytes: opening either fails with an error code or every
// window it holds builds; nothing crashes.
#include "platform/kit/storage.h"
#include "platform/kit/window.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct TempFile {
    std::string path;
    TempFile() {
        char name[] = "/tmp/velm-storage-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TempFile file;
    if (FILE *f = std::fopen(file.path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    kit::Storage storage(file.path, {"A"});
    if (storage.Error() != 0 && storage.Error() != kit::STORAGE_E_INCOMPLETE)
        return 0;
    for (const char *name : {"A", "B", "MAIN_WINDOW", "PASSWORD_DIALOG"}) {
        kit::Window w(name);
        if (storage.Holds(name) && w.LoadError() != 0)
            std::abort(); // a file that opened must build every window it holds
    }
    for (int topic = 0; topic < 32; ++topic)
        (void)storage.Topic(topic);
    return 0;
}
