// DOS file attributes over Unix modes and names: how they are read, set and mapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/attributes.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

// Checks the mapping between Unix modes and DOS attributes in both directions, first on made-up
// stat values and bare modes, then on a real file. Tests that depend on the umask set it
// themselves and put the old one back, because it belongs to the whole process.
TEST(Attributes, MapOntoModeAndName) {
    struct Case {
        mode_t mode;
        const char *path;
        std::uint8_t attr;
    };
    // Hidden comes from a leading dot in the last path component only, so /.d/x is not hidden; the
    // directory .git gets neither the hidden nor the archive bit.
    const Case cases[] = {
        {S_IFREG | 0644, "/d/a.txt", dos::ATTR_ARCHIVE},
        {S_IFREG | 0444, "/d/a.txt", dos::ATTR_ARCHIVE | dos::ATTR_READONLY},
        {S_IFREG | 0600, "/d/.profile", dos::ATTR_ARCHIVE | dos::ATTR_HIDDEN},
        {S_IFREG | 0400, "/.d/x", dos::ATTR_ARCHIVE | dos::ATTR_READONLY},
        {S_IFDIR | 0755, "/d/.git", dos::ATTR_DIRECTORY},
    };
    for (const Case &c : cases) {
        struct stat st {};
        st.st_mode = c.mode;
        EXPECT_EQ(dos::AttributesOf(st, c.path), c.attr) << c.path << " " << std::oct << c.mode;
    }
}

TEST(Attributes, ReadOnlyClearsAndAddsWriteBits) {
    mode_t mask = ::umask(022);
    EXPECT_EQ(dos::ModeForAttributes(0664, dos::ATTR_READONLY), 0444u);
    EXPECT_EQ(dos::ModeForAttributes(0444, dos::ATTR_ARCHIVE), 0644u);
    // Hidden and system leave no trace in the mode; without read-only among the attributes, 0400
    // just gains the owner's write bit.
    EXPECT_EQ(dos::ModeForAttributes(0400, dos::ATTR_HIDDEN | dos::ATTR_SYSTEM), 0600u);
    ::umask(mask);
}

// Any one of the three write bits makes a file writable; read-only takes all three off,
// and clearing read-only gives back those the umask allows.
TEST(Attributes, EachWriteBitCountsOnItsOwn) {
    // 0464 and 0446 lack the owner's write bit and still count as writable; taking 0222 away turns
    // each mode here into 0444.
    const struct {
        mode_t mode;
        bool readOnly;
        mode_t asReadOnly;
    } cases[] = {
        {0444, true, 0444},  {0644, false, 0444}, {0464, false, 0444},
        {0446, false, 0444}, {0646, false, 0444}, {0666, false, 0444},
    };
    for (const auto &c : cases) {
        struct stat st {};
        st.st_mode = S_IFREG | c.mode;
        EXPECT_EQ((dos::AttributesOf(st, "/d/a.txt") & dos::ATTR_READONLY) != 0, c.readOnly)
            << std::oct << c.mode;
        EXPECT_EQ(dos::ModeForAttributes(c.mode, dos::ATTR_READONLY), c.asReadOnly)
            << std::oct << c.mode;
    }
    // Clearing read-only gives back the owner's write bit alone, whatever the umask.
    const struct {
        mode_t umask;
        mode_t writable;
    } masks[] = {{0, 0644}, {002, 0644}, {020, 0644}, {022, 0644}, {077, 0644}, {0222, 0644}};
    // Even umask 0222, which masks every write bit, must still yield 0644.
    for (const auto &m : masks) {
        const mode_t old = ::umask(m.umask);
        EXPECT_EQ(dos::ModeForAttributes(0444, dos::ATTR_ARCHIVE), m.writable)
            << "umask " << std::oct << m.umask;
        ::umask(old);
    }
}

TEST(Attributes, SetAndGetOnAFile) {
    TempDir dir;
    WriteFile(dir / "f", "x");
    ASSERT_EQ(dos::SetAttributes(dir / "f", dos::ATTR_READONLY), 0);
    std::uint8_t attr = 0;
    ASSERT_EQ(dos::GetAttributes(dir / "f", attr), 0);
    // Archive was not asked for above; it is reported for a regular file regardless.
    EXPECT_EQ(attr, dos::ATTR_READONLY | dos::ATTR_ARCHIVE);
    ASSERT_EQ(::symlink("f", (dir / "l").c_str()), 0);
    // The link's target exists and is a regular file, so the refusal is due to the link itself.
    EXPECT_EQ(dos::SetAttributes(dir / "l", 0), -1);
}

} // namespace
