/*
 * Turns the kernel's mount table into a list of drives. ListDrives reads the table and passes it
 * to DrivesFromMountTable with RemovableBlockDevice as the device test, so the parsing itself
 * touches no files and can run on any text. The file system type decides first: network types are
 * settled at once, disk types are then split into fixed and removable, and other types are
 * dropped.
 */
#include "platform/dos/drives.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace dos {
namespace {

constexpr std::string_view kNetworkTypes[] = {"nfs",   "nfs4",       "cifs",  "smb3",
                                              "smbfs", "fuse.sshfs", "sshfs", "9p",
                                              "afs",   "ncpfs",      "davfs", "fuse.davfs2"};
constexpr std::string_view kDiskTypes[] = {"ext2",     "ext3",    "ext4",    "xfs",    "btrfs",
                                           "vfat",     "exfat",   "msdos",   "ntfs",   "ntfs3",
                                           "fuseblk",  "iso9660", "udf",     "f2fs",   "jfs",
                                           "reiserfs", "zfs",     "hfsplus", "overlay"};
// For these types a mount under a media folder is enough to count as removable. An ext4 disk
// mounted there stays fixed unless its device reports itself removable.
constexpr std::string_view kMediaTypes[] = {"vfat", "exfat", "iso9660", "udf", "msdos"};

template <std::size_t N> bool OneOf(const std::string_view (&list)[N], std::string_view type) {
    return std::find(std::begin(list), std::end(list), type) != std::end(list);
}

// /proc/self/mounts writes blanks and the like in paths as octal escapes ("\040").
bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

std::string Unescape(const std::string &field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Needs a backslash and three octal digits within the field; anything else is copied as it
        // stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
            IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                            (field[i + 3] - '0')));
            // Skips the three digits; the loop's own step passes the backslash.
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool UnderMediaFolder(const std::string &mountPoint) {
    // The trailing '/' keeps out /media itself and names such as /mediafiles. Starting rfind at 0
    // tests the prefix alone.
    return mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0;
}

// "/dev/sdb1" -> /sys/block/sdb/removable holds 1.
bool RemovableBlockDevice(const std::string &device) {
    if (device.rfind("/dev/", 0) != 0)
        return false;
    std::string name = device.substr(5);
    // Partitions have no folder directly under /sys/block, so characters are cut from the end
    // until a disk's name is found: "sdb1" fails and "sdb" opens, while "nvme0n1p2" takes two cuts
    // to reach "nvme0n1".
    for (std::string candidate = name; !candidate.empty(); candidate.pop_back()) {
        std::ifstream in("/sys/block/" + candidate + "/removable");
        if (in) {
            // Stays '0' when nothing can be read, so the device counts as not removable.
            char c = '0';
            in >> c;
            return c == '1';
        }
    }
    return false;
}

} // namespace

// removableDevice may be null; then the type and the media folder decide alone.
std::vector<Drive> DrivesFromMountTable(std::string_view table,
                                        bool (*removableDevice)(const std::string &)) {
    std::vector<Drive> drives;
    std::istringstream lines{std::string(table)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        // A line with fewer than three fields is skipped; fields after the third are ignored.
        if (!(fields >> device >> mountPoint >> type))
            continue;
        // Must follow the splitting above: a blank restored earlier would cut the path in two.
        mountPoint = Unescape(mountPoint);
        DriveKind kind;
        if (OneOf(kNetworkTypes, type)) {
            kind = DriveKind::Network;
        } else if (OneOf(kDiskTypes, type)) {
            bool removable = (removableDevice && removableDevice(device)) ||
                             (OneOf(kMediaTypes, type) && UnderMediaFolder(mountPoint));
            kind = removable ? DriveKind::Removable : DriveKind::Fixed;
        } else {
            continue;
        }
        auto same = [&](const Drive &d) { return d.mountPoint == mountPoint; };
        // The first mount at a path wins, and a later one on the same path does not change its
        // kind.
        if (std::find_if(drives.begin(), drives.end(), same) == drives.end())
            drives.push_back({mountPoint, kind});
    }
    return drives;
}

std::vector<Drive> ListDrives() {
    // If the table cannot be opened the text is empty, and so is the list.
    std::ifstream in("/proc/self/mounts");
    std::string table(std::istreambuf_iterator<char>(in), {});
    return DrivesFromMountTable(table, RemovableBlockDevice);
}

} // namespace dos
