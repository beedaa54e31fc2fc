/*
 * Keeps one status line on standard error up to date by rewriting it in place, with its state in
 * the file-local g. ProgressRunBegin resets that state and must come first; each file then goes
 * through ProgressBarBegin, its updates and ProgressBarEnd, which adds the file's length to the
 * bytes done. Begin and update both print through Draw, which limits the rate.
 */
#include "cli/progress_bar.h"

#include "cli/cli_messages.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr std::uint64_t kLargeFile = 8u << 20;
constexpr int kWidth = 40;
constexpr auto kRedraw = std::chrono::milliseconds(100);

struct Progress {
    bool terminal = false;
    bool drawn = false;
    std::size_t files = 0, filesDone = 0;
    std::uint64_t bytes = 0, bytesDone = 0;
    std::uint64_t length = 0; // of the file in hand
    bool bar = false;         // the file in hand has a bar
    int lastPercent = -1;
    std::chrono::steady_clock::time_point lastDrawn;
    std::string name;
} g;

// Whole KiB are rounded down, so 1535 bytes show as 1 KiB; from 1 MiB on one decimal is kept, so
// 1572864 bytes show as 1.5 MiB.
std::string Size(std::uint64_t bytes) {
    char text[32];
    if (bytes < (1u << 20))
        std::snprintf(text, sizeof text, "%llu KiB", static_cast<unsigned long long>(bytes >> 10));
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

void Draw(std::uint64_t done, std::uint64_t total) {
    const int percent = total == 0 ? 0 : static_cast<int>(done * 100 / total);
    const auto now = std::chrono::steady_clock::now();
    // At most ten lines a second, but always the end of a pass.
    const bool recent = g.drawn && now - g.lastDrawn < kRedraw;
    if (recent && (percent == g.lastPercent || percent != 100))
        return;
    g.lastPercent = percent;
    g.lastDrawn = now;
    std::string line = "\r\033[K";
    if (g.files > 1) {
        // Scales the share of the pass to the file's length: 1 of 4 done in a 12 MiB file adds 3
        // MiB to the bytes of the finished files.
        const std::uint64_t part = total == 0 ? 0 : g.length * done / total;
        line += std::to_string(g.filesDone) + "/" + std::to_string(g.files) + " Dateien, " +
                Size(g.bytesDone + part) + " von " + Size(g.bytes) + "  ";
    }
    if (g.bar) {
        char bar[kWidth + 1];
        const int filled = percent * kWidth / 100;
        for (int i = 0; i < kWidth; ++i)
            bar[i] = i < filled ? '#' : '.';
        bar[kWidth] = '\0';
        char text[64];
        std::snprintf(text, sizeof text, "[%s] %3d %% ", bar, percent);
        line += text;
    }
    line += g.name;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    g.drawn = true;
}

} // namespace

void ProgressRunBegin(std::size_t fileCount, std::uint64_t byteCount) {
    g = Progress{};
    g.terminal = ::isatty(STDERR_FILENO) == 1;
    g.files = fileCount;
    g.bytes = byteCount;
}

void ProgressBarBegin(const std::string &path, std::uint64_t length) {
    if (!g.terminal)
        return;
    g.length = length;
    g.bar = length >= kLargeFile;
    // No percentage equals -1, so a file that reaches 100 within 100 ms of the previous file's 100
    // is still drawn.
    g.lastPercent = -1;
    const std::size_t slash = path.rfind('/');
    g.name = ShownPath(slash == std::string::npos ? path : path.substr(slash + 1));
    if (g.files > 1 || g.bar)
        Draw(0, 0);
}

void ProgressBarUpdate(std::uint64_t done, std::uint64_t total) {
    if (g.terminal && (g.files > 1 || g.bar) && total != 0)
        Draw(done, total);
}

void ProgressBarEnd() {
    if (!g.terminal)
        return;
    ++g.filesDone;
    g.bytesDone += g.length;
    if (g.filesDone == g.files)
        ProgressClear();
}

void ProgressClear() {
    if (g.drawn)
        std::fputs("\r\033[K", stderr);
    // Also lifts the rate limit, so the next Draw prints at once; the counts and the name are
    // kept.
    g.drawn = false;
}
