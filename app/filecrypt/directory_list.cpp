/*
 * Turns a working directory and its subdirectory names into list entries, and turns entries or
 * names back into full paths. Both public comparisons, on list entries and on entry objects, hand
 * flags and text to one shared rule, so a list built here and one filled by sorted insertion agree
 * in order. PathOfEntry relies on that order: the path entries stand first, so an entry's position
 * is also its depth.
 */
#include "app/filecrypt/directory_list.h"

#include <algorithm>

namespace {

int DirectoryCompare(unsigned existingFlags, const std::string &existingText, unsigned addedFlags,
                     const std::string &addedText) {
    // The existing entry is tested first, so two path entries compare as -1 whichever way round
    // and stay as added.
    if (existingFlags != 0)
        return -1;
    if (addedFlags != 0)
        return 1;
    return existingText.compare(addedText);
}

} // namespace

int DirectoryCompare(const kit::ListEntry &existing, const kit::ListEntry &added) {
    return DirectoryCompare(existing.userFlags, existing.text, added.userFlags, added.text);
}

int DirectoryCompare(kit::Object *existing, kit::Object *added) {
    return DirectoryCompare(existing->userFlags, existing->Text(), added->userFlags, added->Text());
}

std::vector<kit::ListEntry> DirectoryListEntries(const std::string &directory,
                                                 std::vector<std::string> subdirectories) {
    std::vector<kit::ListEntry> entries;
    if (!directory.empty())
        entries.push_back({"/", 0, PATH_ENTRY_FLAG, false});
    // Empty components are skipped: "/usr//lib" gives "/", "usr" and "lib" at columns 0, 1 and 2.
    for (std::size_t from = 0; from < directory.size();) {
        std::size_t to = directory.find('/', from);
        if (to == std::string::npos)
            to = directory.size();
        if (to > from)
            entries.push_back({directory.substr(from, to - from), static_cast<int>(entries.size()),
                               PATH_ENTRY_FLAG, false});
        from = to + 1;
    }
    if (!entries.empty())
        entries.back().selected = true;
    // Taken before a subdirectory is added, so that they share the column after the deepest path
    // entry.
    const int childColumn = static_cast<int>(entries.size());
    for (std::string &name : subdirectories)
        entries.push_back({std::move(name), childColumn, 0, false});
    // A sorted insertion puts an entry after every entry comparing lower or equal: a
    // stable sort with "a before b when b, as the existing entry, compares higher".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const kit::ListEntry &a, const kit::ListEntry &b) {
                         return DirectoryCompare(b, a) > 0;
                     });
    return entries;
}

std::string PathOfEntry(const kit::VerticalList &list, int index) {
    std::string path;
    // Starts at 1 because entry 0 is itself "/": with "/", "usr", "lib", index 2 gives "/usr/lib"
    // and index 0 leaves path empty.
    for (int i = 1; i <= index && i < list.EntryCount(); ++i)
        path += "/" + list.EntryText(i);
    return path.empty() ? "/" : path;
}

std::string BuildPath(const std::string &directory, const std::string &name) {
    if (directory.empty())
        return "/" + name;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}
