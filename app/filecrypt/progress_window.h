// The batch run's progress window "PROGRESS_WINDOW": the path of the file in hand in
// field 2, which file of how many ("Datei 3 von 12") and a gauge of how far the file is.
// It takes every report of the run at no cost and brings the screen up to date only
// when Due() says so, at most ten times a second.
#ifndef VELM_APP_FILECRYPT_PROGRESS_WINDOW_H
#define VELM_APP_FILECRYPT_PROGRESS_WINDOW_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/kit/window.h"

class ProgressWindow : public kit::Window {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kUpdateInterval = std::chrono::milliseconds(100);

    explicit ProgressWindow(Clock::duration interval = kUpdateInterval);

    // On the screen, centred, with the wait pointer; off again with the arrow pointer.
    // Show brings the fields up to date first.
    void Show();
    void Hide();
    bool OnScreen() const;

    // File index (from 0) of count is next; its engine work makes `passes` passes over
    // its data (2 with a seal: the data and the seal, or the seal check and the data).
    void BeginFile(const std::string &path, std::size_t index, std::size_t count, int passes);
    // The engine's report on the pass in hand: done of total bytes.
    void Progress(std::uint64_t done, std::uint64_t total);

    // True when the fields should be brought up to date now: the first time, and then
    // once the interval has passed since the last time it said so.
    bool Due();
    // Puts what was reported into the fields; the screen shows it at its next refresh.
    void Update();

  private:
    const Clock::duration interval_;
    Clock::time_point lastUpdate_{};
    bool updated_ = false;

    std::string path_;
    std::size_t index_ = 0;
    std::size_t count_ = 0;
    int passes_ = 1;
    int pass_ = 0;
    bool passEnded_ = false;
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
};

#endif
