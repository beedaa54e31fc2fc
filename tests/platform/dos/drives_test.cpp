// The drives: the mount table sorted into fixed, removable and network drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/drives.h"

namespace {

// Position 0 limits rfind to a match at the very start of the name.
bool SdbIsRemovable(const std::string &device) {
    return device.rfind("/dev/sdb", 0) == 0;
}

TEST(Drives, SortsMountsIntoFixedRemovableAndNetwork) {
    // The doubled backslash puts \040 into the table, the octal escape for a space; mount tables
    // need it because blanks separate their fields.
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
    std::vector<dos::Drive> drives = dos::DrivesFromMountTable(table, SdbIsRemovable);
    struct Want {
        const char *mountPoint;
        dos::DriveKind kind;
    };
    // Drives keep the order in which their mount points first appear, and the escape comes back as
    // a space. /dev/sr0 is removable although SdbIsRemovable says no to it, so the callback alone
    // does not decide.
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

// Reads the mounts of the running system and looks for / only, since the other drives differ
// between machines.
TEST(Drives, ThisMachineHasARootDrive) {
    bool root = false;
    for (const dos::Drive &d : dos::ListDrives())
        root = root || d.mountPoint == "/";
    EXPECT_TRUE(root);
}

} // namespace
