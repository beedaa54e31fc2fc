#include "cli/progress_bar.h"

#include "cli/cli_messages.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr std::uint64_t kLargeFile = 8u << 20;
constexpr int kWidth = 40;

bool gActive = false;
int gLastShown = -1;
std::string gName;

} // namespace

void ProgressBarBegin(const std::string &path, std::uint64_t length) {
    gActive = length >= kLargeFile && ::isatty(STDERR_FILENO) == 1;
    gLastShown = -1;
    std::size_t slash = path.rfind('/');
    gName = ShownPath(slash == std::string::npos ? path : path.substr(slash + 1));
}

void ProgressBarUpdate(std::uint64_t done, std::uint64_t total) {
    if (!gActive || total == 0)
        return;
    int percent = static_cast<int>(done * 100 / total);
    if (percent == gLastShown)
        return;
    gLastShown = percent;
    char bar[kWidth + 1];
    int filled = percent * kWidth / 100;
    for (int i = 0; i < kWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d %% %s", bar, percent, gName.c_str());
    std::fflush(stderr);
}

void ProgressBarEnd() {
    if (gActive && gLastShown >= 0)
        std::fprintf(stderr, "\r\033[K");
    gActive = false;
}
