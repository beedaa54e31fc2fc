// The progress window: its screen in the middle of a file, the gauge over a file's passes,
// and how often it asks to be brought up to date.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/filecrypt/progress_window.h"
#include "app/resources/progress_window_codes.h"
#include "platform/kit/environment.h"
#include "platform/kit/event_codes.h"
#include "platform/kit/gauge.h"
#include "tests/app/filecrypt/batch_rig.h"

namespace {

using namespace std::chrono_literals;

struct ProgressWindowTest : ::testing::Test, batch_test::BatchRig {
    int Percent(ProgressWindow &w) {
        auto *gauge = dynamic_cast<kit::Gauge *>(w.Find(PROGRESS_GAUGE));
        return gauge ? gauge->Percent() : -1;
    }
};

TEST_F(ProgressWindowTest, GoldenScreenInTheMiddleOfAFile) {
    ProgressWindow w;
    ASSERT_EQ(w.LoadError(), 0);
    w.BeginFile("/home/anna/briefe/bank.txt", 2, 12, 1);
    w.Show();
    w.Progress(3 * 32768, 8 * 32768);
    w.Update();
    kit.windows.Refresh();
    EXPECT_EQ(kit.display.Text(),
              "\n\n\n\n\n\n\n"
              "     ╔═══════════════════════════ Bitte warten ═══════════════════════════╗\n"
              "     ║                                                                    ║\n"
              "     ║  Datei in Arbeit:                                  Datei 3 von 12  ║\n"
              "     ║                                                                    ║\n"
              "     ║  /home/anna/briefe/bank.txt                                        ║\n"
              "     ║                                                                    ║\n"
              "     ║  █████████████████████░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░  37 %  ║\n"
              "     ║                                                                    ║\n"
              "     ║  Esc: nach dieser Datei abbrechen                                  ║\n"
              "     ╚════════════════════════════════════════════════════════════════════╝\n"
              "\n\n\n\n\n\n\n\n");
    EXPECT_EQ(kit::MousePointer(), kit::POINTER_WAIT);
    w.Hide();
    EXPECT_EQ(kit::MousePointer(), kit::POINTER_ARROW);
    EXPECT_FALSE(w.OnScreen());
}

// Every pass over the file has its share of the bar; 100 % only at the end of the last.
TEST_F(ProgressWindowTest, TheGaugeRunsOverAllPassesOfTheFile) {
    ProgressWindow w;
    struct Step {
        std::uint64_t done, total;
        int percent;
    } steps[] = {{32768, 65536, 25}, {65536, 65536, 50},  {0, 65600, 50},
                 {32768, 65600, 74}, {65600, 65600, 100}, {65600, 65600, 100}};
    w.BeginFile("/tmp/a", 0, 1, 2);
    w.Update();
    EXPECT_EQ(Percent(w), 0);
    for (const Step &s : steps) {
        w.Progress(s.done, s.total);
        w.Update();
        EXPECT_EQ(Percent(w), s.percent) << s.done << " of " << s.total;
    }
    w.BeginFile("/tmp/b", 1, 2, 1);
    w.Update();
    EXPECT_EQ(Percent(w), 0) << "a new file starts empty";
}

// A path wider than the field keeps its end, the file's name, in view; a name's control
// characters show as '?'.
TEST_F(ProgressWindowTest, ThePathFieldShowsTheEndOfALongPath) {
    ProgressWindow w;
    const std::string path = "/" + std::string(200, 'd') + "/zei\nlen.txt";
    w.BeginFile(path, 0, 1, 1);
    w.Update();
    const std::string shown = w.Find(PROGRESS_PATH_FIELD)->Text();
    EXPECT_EQ(shown.substr(0, 3), "…");
    EXPECT_EQ(shown.substr(shown.size() - 12), "/zei?len.txt");
}

TEST_F(ProgressWindowTest, DueTheFirstTimeThenOncePerInterval) {
    ProgressWindow slow(1h);
    EXPECT_TRUE(slow.Due());
    EXPECT_FALSE(slow.Due());
    EXPECT_FALSE(slow.Due());
    ProgressWindow always(0s);
    EXPECT_TRUE(always.Due());
    EXPECT_TRUE(always.Due());
}

} // namespace
