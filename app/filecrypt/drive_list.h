// The crypt dialog's drive list: one entry per mount point of a real file system, its
// text the whole path (the list shortens it at its start when it is too wide); and the
// drive a directory lies on.
#ifndef VELM_APP_FILECRYPT_DRIVE_LIST_H
#define VELM_APP_FILECRYPT_DRIVE_LIST_H

#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/kit/list.h"

// Entry i is drive i; its user flags hold the drive's kind.
std::vector<kit::ListEntry> DriveListEntries(const std::vector<dos::Drive> &drives);

// The index of the drive whose mount point holds `directory` (the deepest such), or -1.
int DriveOfDirectory(const std::vector<dos::Drive> &drives, const std::string &directory);

#endif
