// The directory list's entries and order, the paths of its entries, built paths, and the
// drive a directory lies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/filecrypt/directory_list.h"
#include "app/filecrypt/drive_list.h"
#include "platform/kit/controls.h"

namespace {

// Checks how a directory path and its subdirectory names become list entries, how those entries
// sort, how paths are rebuilt or joined, and which drive a directory lies on. Directories, names
// and drives are handed in as literals, and the returned values are compared with literals too.
// ShownOf cuts entries down to the four fields of Shown, so one comparison covers a whole list,
// its order included. Two tests go through a kit::VerticalList instead, because ordering on Add
// and PathOfEntry both need a filled list.
struct Shown {
    std::string text;
    int column;
    unsigned flags;
    bool selected;
    bool operator==(const Shown &) const = default;
};

std::vector<Shown> ShownOf(const std::vector<kit::ListEntry> &entries) {
    std::vector<Shown> out;
    for (const kit::ListEntry &e : entries)
        out.push_back({e.text, e.column, e.userFlags, e.selected});
    return out;
}

// The column is the depth, counted from 0 at the root: three names give path entries in columns 0
// to 3, and the subdirectories share column 4. Only the last path entry, the directory itself, is
// selected.
TEST(DirectoryList, PathEntriesAtTheirDepthThenSubdirectoriesByName) {
    const auto entries =
        DirectoryListEntries("/home/anna/briefe", {"zeta", "Alpha", "beta", "Beta"});
    const std::vector<Shown> expected = {
        {"/", 0, PATH_ENTRY_FLAG, false},
        {"home", 1, PATH_ENTRY_FLAG, false},
        {"anna", 2, PATH_ENTRY_FLAG, false},
        {"briefe", 3, PATH_ENTRY_FLAG, true},
        {"Alpha", 4, 0, false},
        {"Beta", 4, 0, false},
        {"beta", 4, 0, false},
        {"zeta", 4, 0, false},
    };
    EXPECT_EQ(ShownOf(entries), expected);
}

// With the root alone, the first path entry is also the last, so "/" is the selected one and its
// subdirectories stand in column 1.
TEST(DirectoryList, TheRootHoldsOnePathEntry) {
    const std::vector<Shown> expected = {{"/", 0, PATH_ENTRY_FLAG, true}, {"etc", 1, 0, false}};
    EXPECT_EQ(ShownOf(DirectoryListEntries("/", {"etc"})), expected);
    EXPECT_TRUE(DirectoryListEntries("", {}).empty()) << "no working directory, no path entries";
}

TEST(DirectoryList, NamesWithDotsBlanksAndNewlinesStayWhole) {
    const auto entries = DirectoryListEntries("/a b/c.d", {"x\ny", "v1.2"});
    // Fatal on a wrong count, since the lines below index up to entry 4. Entry 0 is "/", 1 and 2
    // are the path's names, 3 and 4 the sorted subdirectories.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].text, "a b");
    EXPECT_EQ(entries[2].text, "c.d");
    EXPECT_EQ(entries[3].text, "v1.2");
    EXPECT_EQ(entries[4].text, "x\ny");
}

TEST(DirectoryCompare, PathEntriesStayAheadInTheirOrderChildrenByText) {
    // The path texts run against the alphabet, "zz" before "aa", so a comparison that looked at
    // the text of path entries would fail here.
    const kit::ListEntry path1{"zz", 0, PATH_ENTRY_FLAG}, path2{"aa", 1, PATH_ENTRY_FLAG};
    const kit::ListEntry childA{"a", 2, 0}, childB{"b", 2, 0};
    struct Case {
        // The references bind to the entries declared above, which outlive this array.
        const kit::ListEntry &existing, &added;
        int sign;
    } cases[] = {
        {path1, path2, -1},  {path2, path1, -1}, // an existing path entry stays before
        {childA, path1, 1},                      // a new path entry goes before children
        {path1, childA, -1}, {childA, childB, -1}, {childB, childA, 1}, {childA, childA, 0},
    };
    for (const Case &c : cases) {
        const int r = DirectoryCompare(c.existing, c.added);
        // Only the sign counts: the expression turns any positive result into 1 and any negative
        // one into -1, so the comparison may return any magnitude.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.existing.text << " / " << c.added.text;
    }
}

TEST(DirectoryCompare, OrdersEntryObjectsAsTheyAreAdded) {
    kit::VerticalList list;
    // The cast picks the overload taking object pointers; the test above uses the one for list
    // entries. It is set before the first Add, because the expected order comes from placing each
    // entry as it arrives.
    list.compareFunction = static_cast<int (*)(kit::Object *, kit::Object *)>(DirectoryCompare);
    auto add = [&](const char *text, unsigned flags) {
        auto b = std::make_unique<kit::Button>(text);
        b->userFlags = flags;
        list.Add(std::move(b));
    };
    add("delta", 0);
    add("/", PATH_ENTRY_FLAG);
    add("beta", 0);
    add("home", PATH_ENTRY_FLAG);
    add("Gamma", 0);
    std::vector<std::string> texts;
    for (int i = 0; i < list.EntryCount(); ++i)
        texts.push_back(list.EntryText(i));
    // Path entries keep the order in which they were added, though both came after "delta".
    // "Gamma" before "beta" shows that capitals sort ahead of small letters; an order blind to
    // case would swap them.
    EXPECT_EQ(texts, (std::vector<std::string>{"/", "home", "Gamma", "beta", "delta"}));
}

TEST(DirectoryList, PathOfEntryJoinsThePathEntriesUpToIt) {
    kit::VerticalList list;
    list.SetEntries(DirectoryListEntries("/home/anna/briefe", {"alt"}));
    EXPECT_EQ(PathOfEntry(list, 0), "/");
    EXPECT_EQ(PathOfEntry(list, 1), "/home");
    EXPECT_EQ(PathOfEntry(list, 3), "/home/anna/briefe");
}

// A directory that already ends in a separator gets no second one, and an empty directory still
// gives a leading one.
TEST(BuildPath, OneSeparatorBetweenDirectoryAndName) {
    const struct {
        const char *directory, *name, *path;
    } cases[] = {
        {"/home/anna", "Brief.TXT", "/home/anna/Brief.TXT"},
        {"/", "etc", "/etc"},
        {"/media/stick/", "a.b.c", "/media/stick/a.b.c"},
        {"", "lose.txt", "/lose.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildPath(c.directory, c.name), c.path) << c.directory << " + " << c.name;
    // The result is 1 + 300 + 1 + 255 = 557 characters long, and nothing may be cut off.
    const std::string deep = "/" + std::string(300, 'd');
    EXPECT_EQ(BuildPath(deep, std::string(255, 'n')), deep + "/" + std::string(255, 'n'))
        << "no length limit";
}

// The result is an index into drives, or -1. "/media/stick/inner/x" lies under entries 0, 1 and 2,
// and the longest mount point wins. "/media/stickers" merely begins with the same letters as
// "/media/stick", so a match has to end at a separator.
TEST(DriveList, TheDeepestMountPointHoldingTheDirectory) {
    const std::vector<dos::Drive> drives = {{"/", dos::DriveKind::Fixed},
                                            {"/media/stick", dos::DriveKind::Removable},
                                            {"/media/stick/inner", dos::DriveKind::Fixed},
                                            {"/net", dos::DriveKind::Network}};
    const struct {
        const char *directory;
        int drive;
    } cases[] = {
        {"/home/anna", 0},
        {"/media/stick", 1},
        {"/media/stick/briefe", 1},
        {"/media/stickers", 0},
        {"/media/stick/inner/x", 2},
        {"/net", 3},
        {"", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DriveOfDirectory(drives, c.directory), c.drive) << c.directory;
    // Without a "/" entry there is nothing to fall back on, so a directory outside the mount
    // points has no drive.
    EXPECT_EQ(DriveOfDirectory({{"/media/stick", dos::DriveKind::Removable}}, "/home"), -1);
    const auto entries = DriveListEntries(drives);
    ASSERT_EQ(entries.size(), drives.size());
    EXPECT_EQ(entries[1].text, "/media/stick") << "the whole path is kept";
    EXPECT_EQ(entries[1].userFlags, static_cast<unsigned>(dos::DriveKind::Removable));
}

} // namespace
