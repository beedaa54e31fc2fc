// Listing a folder as the file lists show it: folders and files, no hidden names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/attributes.h"
#include "platform/dos/directory_search.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

// The listing comes back in the order of the names, although b.txt is made first, and .hidden is
// left out altogether rather than marked with an attribute.
TEST(ListDirectory, ShowsFoldersAndFilesButNoHiddenNames) {
    TempDir dir;
    WriteFile(dir / "b.txt", "12345");
    WriteFile(dir / ".hidden", "x");
    ::mkdir((dir / "a-folder").c_str(), 0700);
    ::symlink("a-folder", (dir / "c-link").c_str());
    ::chmod((dir / "b.txt").c_str(), 0444);
    std::vector<dos::DirectoryEntry> entries;
    ASSERT_EQ(dos::ListDirectory(dir.Path(), entries), 0);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a-folder");
    EXPECT_EQ(entries[0].attributes, dos::ATTR_DIRECTORY);
    EXPECT_EQ(entries[1].name, "b.txt");
    // Mode 0444 has no write bit, so read-only joins the archive bit that a plain file gets.
    EXPECT_EQ(entries[1].attributes, dos::ATTR_ARCHIVE | dos::ATTR_READONLY);
    EXPECT_EQ(entries[1].length, 5u);
    EXPECT_EQ(entries[2].name, "c-link");
    // The link is followed: it shows as the folder it points to.
    EXPECT_EQ(entries[2].attributes, dos::ATTR_DIRECTORY);
    EXPECT_EQ(dos::ListDirectory(dir / "missing", entries), -1);
}

} // namespace
