/*
 * Keeps the entries parallel to the drives, so that the index DriveOfDirectory finds also picks
 * the list entry.
 */
#include "app/filecrypt/drive_list.h"

std::vector<kit::ListEntry> DriveListEntries(const std::vector<dos::Drive> &drives) {
    std::vector<kit::ListEntry> entries;
    entries.reserve(drives.size());
    for (const dos::Drive &d : drives)
        entries.push_back({d.mountPoint, 0, static_cast<unsigned>(d.kind), false});
    return entries;
}

namespace {

bool Holds(const std::string &mountPoint, const std::string &directory) {
    // The root ends in its own '/', so the boundary test below would fail for "/home".
    if (mountPoint == "/")
        return directory.starts_with('/');
    // A prefix counts only up to a component boundary: "/mnt/a" holds "/mnt/a/x" but not
    // "/mnt/ab".
    return directory.starts_with(mountPoint) &&
           (directory.size() == mountPoint.size() || directory[mountPoint.size()] == '/');
}

} // namespace

int DriveOfDirectory(const std::vector<dos::Drive> &drives, const std::string &directory) {
    int best = -1;
    for (std::size_t i = 0; i < drives.size(); ++i)
        if (Holds(drives[i].mountPoint, directory) &&
            (best < 0 || drives[i].mountPoint.size() >
                             drives[static_cast<std::size_t>(best)].mountPoint.size()))
            best = static_cast<int>(i);
    return best;
}
