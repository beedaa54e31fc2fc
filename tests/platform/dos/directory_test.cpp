/*
 * Checks how a folder is listed and how mounts are sorted into kinds of drive. The listing test
 * builds its folder on disk, so modes and links come from the real file system. The sorting test
 * passes a fixed mount table and its own rule for removable devices, so its result does not depend
 * on the machine. The last test alone asks the running system for its drives.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/attributes.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/drives.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

TEST(ListDirectory, ShowsFoldersAndFilesButNoHiddenNames) {
    TempDir dir;
    WriteFile(dir / "b.txt", "12345");
    WriteFile(dir / ".hidden", "x");
    ::mkdir((dir / "a-folder").c_str(), 0700);
    ::symlink("a-folder", (dir / "c-link").c_str());
    ::chmod((dir / "b.txt").c_str(), 0444);
    std::vector<dos::DirectoryEntry> entries;
    ASSERT_EQ(dos::ListDirectory(dir.Path(), entries), 0);
    // A wrong count ends the test here, so the indexing below stays inside the vector.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a-folder");
    EXPECT_EQ(entries[0].attributes, dos::ATTR_DIRECTORY);
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_EQ(entries[1].attributes, dos::ATTR_ARCHIVE | dos::ATTR_READONLY);
    EXPECT_EQ(entries[1].length, 5u);
    EXPECT_EQ(entries[2].name, "c-link");
    EXPECT_EQ(entries[2].attributes, dos::ATTR_DIRECTORY);
    // A folder that does not exist gives -1, which keeps it apart from an empty one.
    EXPECT_EQ(dos::ListDirectory(dir / "missing", entries), -1);
}

// Matches by prefix, so the partition /dev/sdb1 counts as well as the disk itself, while /dev/vda1
// does not.
bool SdbIsRemovable(const std::string &device) {
    return device.rfind("/dev/sdb", 0) == 0;
}

TEST(Drives, SortsMountsIntoFixedRemovableAndNetwork) {
    const char *table = "/dev/vda1 / ext4 rw,relatime 0 0\n"
                        "proc /proc proc rw 0 0\n"
                        "sysfs /sys sysfs rw 0 0\n"
                        "tmpfs /run tmpfs rw 0 0\n"
                        "/dev/sdb1 /mnt/stick vfat rw 0 0\n"
                        "/dev/sr0 /media/u/CD\\040ROM iso9660 ro 0 0\n"
                        "server:/export /net/home nfs4 rw 0 0\n"
                        "//nas/share /mnt/nas cifs rw 0 0\n"
                        "/dev/vda1 / ext4 rw,relatime 0 0\n"
                        "/dev/vda2 /home btrfs rw 0 0\n";
    // Ten lines give six drives: proc, sysfs and tmpfs drop out, and the second line for / adds
    // nothing.
    std::vector<dos::Drive> drives = dos::DrivesFromMountTable(table, SdbIsRemovable);
    struct Want {
        const char *mountPoint;
        dos::DriveKind kind;
    };
    const Want want[] = {
        {"/", dos::DriveKind::Fixed},
        {"/mnt/stick", dos::DriveKind::Removable},
        {"/media/u/CD ROM", dos::DriveKind::Removable},
        {"/net/home", dos::DriveKind::Network},
        {"/mnt/nas", dos::DriveKind::Network},
        {"/home", dos::DriveKind::Fixed},
    };
    ASSERT_EQ(drives.size(), std::size(want));
    for (std::size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].mountPoint, want[i].mountPoint);
        EXPECT_EQ(drives[i].kind, want[i].kind) << want[i].mountPoint;
    }
}

TEST(Drives, ThisMachineHasARootDrive) {
    bool root = false;
    for (const dos::Drive &d : dos::ListDrives())
        root = root || d.mountPoint == "/";
    EXPECT_TRUE(root);
}

} // namespace
