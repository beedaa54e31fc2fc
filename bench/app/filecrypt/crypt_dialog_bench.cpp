// The crypt dialog on a folder of 20 000 files: opening it (reading the folder and
// filling every list, screen drawn), changing into that folder from its parent, and
// answering a key in its file list with the screen redrawn. Opening and changing must
// show the lists in under 0.3 s; a key must answer at once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/filecrypt/crypt_dialog.h"
#include "app/keys/configuration.h"
#include "app/shell/crypt_configuration.h"
#include "platform/kit/controls.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/headless_display.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20000;

// parent/gross holds the files, parent/leer nothing; made once, removed at exit.
struct Tree {
    Tree() {
        std::string tmpl = (fs::temp_directory_path() / "velm-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        parent = tmpl;
        fs::create_directory(parent / "gross");
        fs::create_directory(parent / "leer");
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(parent / "gross" /
                          ("brief_an_anna_" + std::to_string(100000 + i) + ".txt"))
                << "Inhalt\n";
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(parent, ec);
    }
    fs::path parent;
};

const Tree &TheTree() {
    static const Tree tree;
    return tree;
}

// The kit on an 80 x 25 headless screen with the window file and a configuration that
// holds one key.
struct Kit {
    Kit() : config(TheTree().parent.string() + "/") {
        char name[16] = "Erster";
        const char phrase[16] = {};
        const std::uint8_t value[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
        config.AddKey(KEY_KIND_VALUE, name, phrase, value);
    }
    std::unique_ptr<CryptDialog> Open(const fs::path &where) {
        if (::chdir(where.c_str()) != 0)
            std::abort();
        auto dialog = std::make_unique<CryptDialog>(
            1, view, std::vector<dos::Drive>{{"/", dos::DriveKind::Fixed}});
        windows.Add(dialog.get());
        windows.Refresh();
        return dialog;
    }
    void Handle(kit::Event e) {
        windows.Event(e);
        windows.Refresh();
    }
    kit::HeadlessDisplay display;
    kit::EventManager events{display};
    kit::WindowManager windows{display, events, {}};
    kit::Storage storage{
        (RegisterCryptDialogFunctions(), std::string(VELM_BIN_DIR) + "/VELMWIN.DAT")};
    Configuration config;
    CryptConfiguration view{config};
};

void OpenOnTheFolder(benchmark::State &state) {
    Kit kit;
    const fs::path big = TheTree().parent / "gross";
    for (auto _ : state) {
        auto dialog = kit.Open(big);
        benchmark::DoNotOptimize(dialog->Find(CRYPT_FILE_LIST));
        state.PauseTiming();
        kit.windows.Subtract(dialog.get());
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenOnTheFolder)->Unit(benchmark::kMillisecond);

void ChangeIntoTheFolder(benchmark::State &state) {
    Kit kit;
    auto dialog = kit.Open(TheTree().parent / "leer");
    const std::string big = (TheTree().parent / "gross").string();
    const std::string empty = (TheTree().parent / "leer").string();
    for (auto _ : state) {
        kit.Handle(kit::Event(CRYPT_DIRECTORY, big));
        state.PauseTiming();
        kit.Handle(kit::Event(CRYPT_DIRECTORY, empty));
        state.ResumeTiming();
    }
    kit.windows.Subtract(dialog.get());
}
BENCHMARK(ChangeIntoTheFolder)->Unit(benchmark::kMillisecond);

void KeyInTheFileList(benchmark::State &state, char32_t key) {
    Kit kit;
    auto dialog = kit.Open(TheTree().parent / "gross");
    auto *files = static_cast<kit::VerticalList *>(dialog->Find(CRYPT_FILE_LIST));
    dialog->SetCurrent(files);
    for (auto _ : state) {
        kit.Handle(kit::Event::Key(key));
        if (files->CurrentIndex() == kFiles - 1 && key != kit::KEY_END)
            files->SetCurrentIndex(0);
    }
    kit.windows.Subtract(dialog.get());
}
BENCHMARK_CAPTURE(KeyInTheFileList, Down, kit::KEY_DOWN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyInTheFileList, PgDn, kit::KEY_PGDN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyInTheFileList, End, kit::KEY_END)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyInTheFileList, Letter, U'b')->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyInTheFileList, Space, U' ')->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
