// The entries of the crypt dialog's directory list and the paths they stand for: one path
// entry per component of the working directory ("/" first, each at the column of its
// depth), then the subdirectories in name order. Also the full path of a file name in the
// working directory. Names keep their case.
#ifndef VELM_APP_FILECRYPT_DIRECTORY_LIST_H
#define VELM_APP_FILECRYPT_DIRECTORY_LIST_H

#include <string>
#include <vector>

#include "platform/kit/list.h"
#include "platform/kit/object.h"

// The user-flag value of a path entry; subdirectory entries carry 0.
inline constexpr unsigned PATH_ENTRY_FLAG = 0x2000;

// The order of the directory list, as a sorted insertion sees it: <0 when `existing`
// stays before `added`. Path entries keep the order they were added in, ahead of the
// subdirectories; subdirectories follow in byte order of their names.
int DirectoryCompare(const kit::ListEntry &existing, const kit::ListEntry &added);
// The same order over entry objects, bound in the window file by "DirectoryCompare".
int DirectoryCompare(kit::Object *existing, kit::Object *added);

// The directory list of `directory` (an absolute path) with the given subdirectory names,
// in DirectoryCompare order. The last path entry is the current directory, shown chosen.
std::vector<kit::ListEntry> DirectoryListEntries(const std::string &directory,
                                                 std::vector<std::string> subdirectories);

// The full path a path entry stands for: the path entries 0 to `index` joined ("/" for
// the first).
std::string PathOfEntry(const kit::VerticalList &list, int index);

// The full path of `name` in `directory`: one '/' between them unless the directory
// already ends in one; "/" and the name when the directory is empty.
std::string BuildPath(const std::string &directory, const std::string &name);

#endif
