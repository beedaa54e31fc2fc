// The drives of the file lists: the mount points of real file systems, from
// /proc/self/mounts, each marked as a network, removable or fixed drive. Pseudo file
// systems (proc, sysfs, tmpfs under /run, cgroups, ...) are left out.
#ifndef VELM_PLATFORM_DOS_DRIVES_H
#define VELM_PLATFORM_DOS_DRIVES_H

#include <string>
#include <string_view>
#include <vector>

namespace dos {

enum class DriveKind { Fixed, Removable, Network };

struct Drive {
    std::string mountPoint; // the path the entry shows
    DriveKind kind;
};

// The first index of the drive entries' numbers: entry i has number 10100 + i.
inline constexpr int DRIVE_ENTRY_BASE = 10100;

// The drives of the mount table text (the format of /proc/self/mounts), in its order,
// each mount point once. removableDevice answers whether a block device such as
// "/dev/sdb1" sits on removable media.
std::vector<Drive> DrivesFromMountTable(std::string_view table,
                                        bool (*removableDevice)(const std::string &device));

// The drives of this machine now.
std::vector<Drive> ListDrives();

} // namespace dos

#endif
