// A file list of 20 000 names: setting the entries, and answering a key (the list's
// handling plus a full redraw of an 80 x 25 headless screen). A key must answer at once:
// well under a millisecond.
#include "platform/kit/controls.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/headless_display.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kEntries = 20000;

std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    names.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        names.push_back(
            std::string("brief_an_anna_").append(std::to_string(100000 + i)).append(".txt"));
    return names;
}

struct Screen {
    Screen() {
        window.place = {0, 0, 80, 25};
        list = static_cast<kit::VerticalList *>(window.Add(std::make_unique<kit::VerticalList>()));
        list->place = {43, 2, 33, 8};
        list->flags |= kit::OF_MULTI_SELECT;
        list->Add(std::make_unique<kit::ScrollBar>());
        list->SetEntries(FileNames());
        windows.Add(&window);
    }
    void Press(char32_t key, int modifiers = 0) {
        kit::Event e = kit::Event::Key(key, modifiers);
        windows.Event(e);
        windows.Refresh();
    }
    kit::HeadlessDisplay display;
    kit::EventManager events{display};
    kit::WindowManager windows{display, events, {}};
    kit::Window window;
    kit::VerticalList *list = nullptr;
};

void SetEntries(benchmark::State &state) {
    kit::VerticalList list;
    list.place = {0, 0, 33, 8};
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> names = FileNames();
        state.ResumeTiming();
        list.SetEntries(std::move(names));
        benchmark::DoNotOptimize(list.EntryCount());
    }
}
BENCHMARK(SetEntries)->Unit(benchmark::kMillisecond);

void Key(benchmark::State &state, char32_t key, int modifiers) {
    Screen screen;
    for (auto _ : state) {
        screen.Press(key, modifiers);
        if (screen.list->CurrentIndex() == kEntries - 1 && key != kit::KEY_END)
            screen.list->SetCurrentIndex(0);
    }
}
BENCHMARK_CAPTURE(Key, Down, kit::KEY_DOWN, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Key, PgDn, kit::KEY_PGDN, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Key, End, kit::KEY_END, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Key, ShiftDown, kit::KEY_DOWN, kit::MOD_SHIFT)->Unit(benchmark::kMicrosecond);
// Every entry starts with the letter: the search steps to the next one.
BENCHMARK_CAPTURE(Key, Letter, U'b', 0)->Unit(benchmark::kMicrosecond);
// No entry starts with the letter: the search looks at all 20 000.
BENCHMARK_CAPTURE(Key, LetterNotFound, U'q', 0)->Unit(benchmark::kMicrosecond);

void SelectAll(benchmark::State &state) {
    Screen screen;
    bool on = true;
    for (auto _ : state) {
        screen.list->SelectAll(on);
        on = !on;
    }
}
BENCHMARK(SelectAll)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
