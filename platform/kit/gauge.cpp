#include "platform/kit/gauge.h"

#include <algorithm>
#include <cstdio>

namespace kit {

namespace {

constexpr int kPercentCells = 6; // " 100 %"

} // namespace

void Gauge::SetProgress(std::uint64_t done, std::uint64_t total) {
    share_ =
        total == 0 ? 0.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    // Rounded down, so that 100 % means done, even for a file of many gigabytes.
    percent_ = done >= total && total > 0 ? 100 : std::min(99, static_cast<int>(share_ * 100));
}

void Gauge::Draw(const Painter &p) const {
    const int bar = std::max(0, place.width - kPercentCells);
    // Full only when all is done.
    const int filled = percent_ == 100 ? bar : std::min(bar - 1, static_cast<int>(share_ * bar));
    for (int c = 0; c < bar; ++c)
        p.Put(c, 0, c < filled ? U'█' : U'░', c < filled ? Paint::GaugeDone : Paint::Gauge);
    char text[kPercentCells + 1];
    std::snprintf(text, sizeof text, " %3d %%", percent_);
    p.Text(bar, 0, text, Paint::Client, Paint::Client);
}

} // namespace kit
