/*
 * Turns the engine's reports into one gauge running across all passes of a file. BeginFile resets
 * the state, Progress only stores numbers and works out the current pass, and Update writes the
 * fields from them. Due keeps the time but draws nothing, so the caller has to follow a true
 * result with Update. Without a window manager, showing and hiding change only the mouse pointer.
 */
#include "app/filecrypt/progress_window.h"

#include <algorithm>

#include "app/filecrypt/screen_path.h"
#include "app/resources/progress_window_codes.h"
#include "platform/kit/environment.h"
#include "platform/kit/event_codes.h"
#include "platform/kit/gauge.h"
#include "platform/kit/text_cells.h"
#include "platform/kit/window_manager.h"

ProgressWindow::ProgressWindow(Clock::duration interval)
    : kit::Window(PROGRESS_WINDOW_NAME), interval_(interval) {
    if (kit::Env().windowManager)
        kit::Env().windowManager->Centre(*this);
}

void ProgressWindow::Show() {
    Update();
    // Holds keeps a second Show from adding the window again.
    if (kit::WindowManager *windows = kit::Env().windowManager; windows && !windows->Holds(this))
        windows->Add(this);
    kit::SetMousePointer(kit::POINTER_WAIT);
}

void ProgressWindow::Hide() {
    if (kit::WindowManager *windows = kit::Env().windowManager; windows && windows->Holds(this))
        windows->Subtract(this);
    kit::SetMousePointer(kit::POINTER_ARROW);
}

bool ProgressWindow::OnScreen() const {
    const kit::WindowManager *windows = kit::Env().windowManager;
    return windows && windows->Holds(this);
}

void ProgressWindow::BeginFile(const std::string &path, std::size_t index, std::size_t count,
                               int passes) {
    path_ = path;
    index_ = index;
    count_ = count;
    // At least one pass, so the gauge's whole is never zero.
    passes_ = std::max(1, passes);
    pass_ = 0;
    passEnded_ = false;
    done_ = 0;
    total_ = 0;
}

void ProgressWindow::Progress(std::uint64_t done, std::uint64_t total) {
    // A report after the end of a pass starts the next one.
    if (passEnded_ && pass_ + 1 < passes_)
        ++pass_;
    // Only noted here; the next report moves on. With two passes of 1000 bytes, the report 1000 of
    // 1000 leaves the gauge at half, and a following 500 of 1000 counts as 1500 of 2000. The last
    // pass is never left, so repeated end reports do no harm.
    passEnded_ = done >= total;
    done_ = done;
    total_ = total;
}

bool ProgressWindow::Due() {
    const Clock::time_point now = Clock::now();
    // updated_ lets the first call through, when lastUpdate_ holds no real time yet.
    if (updated_ && now - lastUpdate_ < interval_)
        return false;
    updated_ = true;
    // Counted from the last true answer; refused calls do not push the next update back.
    lastUpdate_ = now;
    return true;
}

void ProgressWindow::Update() {
    if (kit::Object *field = Find(PROGRESS_PATH_FIELD)) {
        // The end of a long path stays in view: it names the file.
        const int width = field->place.width > 0 ? field->place.width : 64;
        field->SetText(kit::EncodeUtf8(kit::ShortenAtStart(ScreenPath(path_), width)));
    }
    if (kit::Object *counter = Find(PROGRESS_COUNT_FIELD)) {
        const std::string text =
            count_ == 0 ? std::string()
                        : "Datei " + std::to_string(index_ + 1) + " von " + std::to_string(count_);
        // Right-aligned in its place.
        const std::size_t width = static_cast<std::size_t>(std::max(0, counter->place.width));
        // "Datei 3 von 12" has 14 characters, so a width of 20 puts 6 blanks before it. Text wider
        // than its place gets none, as the unsigned subtraction would wrap. With count_ 0 the
        // field is filled with blanks.
        counter->SetText(std::string(width > text.size() ? width - text.size() : 0, ' ') + text);
    }
    if (auto *gauge = dynamic_cast<kit::Gauge *>(Find(PROGRESS_GAUGE))) {
        // Every pass has the same share of the bar.
        const std::uint64_t whole = std::max<std::uint64_t>(total_, 1);
        // An empty file has total 0 and counts as one unit per pass. Capping done_ keeps a pass
        // within its own share.
        gauge->SetProgress(static_cast<std::uint64_t>(pass_) * whole + std::min(done_, whole),
                           static_cast<std::uint64_t>(passes_) * whole);
    }
}
