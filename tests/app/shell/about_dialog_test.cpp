/*
 * Runs the about dialog on a headless display and compares the rows on the screen with the
 * expected text, once for a short program directory and once for one that needs several lines.
 * Shown centres the window, hands the display a step that copies the rows, and then executes the
 * dialog. The last test checks PathLines by itself: how it cuts a path, replaces what cannot be
 * shown and shortens what does not fit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/about_dialog.h"
#include "platform/kit/storage.h"
#include "platform/kit/text_cells.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

// The window's rows as the screen shows them, cut to the window.
std::vector<std::string> WindowRows(const kit::HeadlessDisplay &d, const kit::Window &w) {
    std::vector<std::string> rows;
    for (int r = w.place.top; r < w.place.top + w.place.height; ++r) {
        // One element for each screen cell, so columns can be counted; only the finished row is
        // turned into UTF-8, where a frame character takes three bytes.
        std::u32string row;
        for (int c = w.place.left; c < w.place.left + w.place.width; ++c)
            row.push_back(d.At(c, r).ch);
        rows.push_back(kit::EncodeUtf8(row));
    }
    return rows;
}

std::string Shown(KitRig &kit, AboutDialog &about) {
    kit.windows.Centre(about);
    std::string screen;
    // Handed over before Exec, which returns only when the dialog is closed. The step fills screen
    // by reference, so the text is complete once Exec is done.
    kit.display.Step([&] {
        for (const std::string &row : WindowRows(kit.display, about))
            screen += row + "\n";
    });
    about.Exec();
    return screen;
}

TEST(AboutDialog, ShowsTheLinuxProgramItsDirectoryAndTheKeyFilesPath) {
    KitRig kit;
    // Not used by name again, but it has to live as long as the dialog, which gets its layout from
    // the window file.
    kit::Storage storage(BuiltWindowFile());
    AboutDialog about("/opt/velm/");
    EXPECT_EQ(about.LoadError(), 0);
    const std::string screen = Shown(kit, about);
    EXPECT_EQ(screen, "╔═[■]════════════════ Über VELM-Crypt ═════════════════════╗\n"
                      "║                                                          ║\n"
                      "║  VELM-Crypt für Windows 1.3                              ║\n"
                      "║  Ausgabe für Linux, im Terminal (velmwin)                ║\n"
                      "║                                                          ║\n"
                      "║  Ver- und Entschlüsselung von Dateien mit DES,           ║\n"
                      "║  Schlüsselverwaltung hinter einem Logon-Passwort,        ║\n"
                      "║  Dateisiegel, Logbuch und Verschlüsselungsboard.         ║\n"
                      "║                                                          ║\n"
                      "║  Programmverzeichnis:                                    ║\n"
                      "║    /opt/velm/                                            ║\n"
                      "║  Schlüsseldatei (bewahren Sie eine Kopie davon auf):     ║\n"
                      "║    /opt/velm/RODURADA.KEY                                ║\n"
                      "║                                                          ║\n"
                      "║                       ►    OK    ◄                       ║\n"
                      "╚══════════════════════════════════════════════════════════╝\n");
}

// A long directory widens the window to the screen and then goes on further lines; what
// the lines hold together is the path, and the button stays below it inside the screen.
TEST(AboutDialog, ALongPathGoesOnSeveralLinesAndTheWindowGrowsToHoldThem) {
    KitRig kit;
    kit::Storage storage(BuiltWindowFile());
    std::string dir = "/home/anna";
    // Each round adds 31 characters to the first 10: 41, 72, 103. With the closing slash the
    // directory has 104.
    while (dir.size() < 100)
        dir += "/ein-ziemlich-langer-ordnername";
    dir += "/";
    AboutDialog about(dir);
    EXPECT_EQ(about.place.width, 78);
    EXPECT_LE(about.place.height, 24);
    const std::string screen = Shown(kit, about);
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        std::size_t at = 0;
        for (std::size_t nl; (nl = screen.find('\n', at)) != std::string::npos; at = nl + 1)
            out.push_back(screen.substr(at, nl - at));
        return out;
    }();
    // Puts a path together again from count rows: it cuts off the frame and the margin on the
    // left, the frame on the right and the blanks that fill up the row. Trimming loses nothing, as
    // these paths contain no blanks.
    auto joined = [&](std::size_t from, std::size_t count) {
        std::string path;
        for (std::size_t i = from; i < from + count; ++i) {
            std::string cells = lines[i].substr(lines[i].find("║") + 3 + 4); // frame, 4 blanks
            cells = cells.substr(0, cells.rfind("║"));
            while (!cells.empty() && cells.back() == ' ')
                cells.pop_back();
            path += cells;
        }
        return path;
    };
    // Rounded up: 104 characters at 70 to a line take 2 lines.
    const std::size_t dirLines = (dir.size() + 69) / 70; // 78 less the margins
    // Row 10 is where the directory starts in the short dialog as well; the rows above it do not
    // move.
    EXPECT_EQ(joined(10, dirLines), dir);
    EXPECT_NE(lines[10 + dirLines].find("Schlüsseldatei"), std::string::npos);
    const std::string key = dir + "RODURADA.KEY";
    const std::size_t keyLines = (key.size() + 69) / 70;
    // The key file's path has 116 characters and also takes 2 lines. The directory is in rows 10
    // and 11, the heading in 12, the path in 13 and 14, and after an empty row the button is in
    // 16.
    EXPECT_EQ(joined(11 + dirLines, keyLines), key);
    EXPECT_NE(lines[12 + dirLines + keyLines].find("►    OK    ◄"), std::string::npos);
}

TEST(PathLines, CutsIntoLinesMarksWhatALineCannotShowAndShortensTheMiddle) {
    // Room is counted in characters, not bytes. "/abcdefghijkl/" has 14, but two lines of 4 hold
    // 8, one of them the ellipsis. The last line keeps the final 4, "jkl/", and the 3 left over go
    // to the front, "/ab". With three lines of 4, the longer path keeps 7 in front and again 4 at
    // the end. An empty path still gives one empty line.
    const struct {
        const char *path;
        int room;
        int maxLines;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"/opt/velm/", 20, 3, {U"/opt/velm/"}},
        {"/abcdefgh/", 4, 3, {U"/abc", U"defg", U"h/"}},
        {"/abcdefghijkl/", 4, 2, {U"/ab…", U"jkl/"}},
        {"/abcdefghijklmn/", 4, 3, {U"/abc", U"def…", U"lmn/"}},
        {"/a\nb\tc\x1b/", 20, 1, {U"/a?b?c?/"}},
        {"/M\xfcller/", 20, 1, {U"/M?ller/"}}, // Latin-1, not UTF-8
        {"/Müller/", 20, 1, {U"/Müller/"}},
        {"", 10, 1, {U""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PathLines(c.path, c.room, c.maxLines), c.lines) << c.path;
}

} // namespace
