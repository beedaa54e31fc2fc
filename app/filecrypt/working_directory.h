// The process's working directory as the crypt dialog moves through it: read whole, with
// no length limit; changed into a folder together with that folder's entries, so that a
// folder that cannot be entered or read leaves the working directory as it was; and a
// handle on a directory that brings it back exactly, even after it was renamed.
#ifndef VELM_APP_FILECRYPT_WORKING_DIRECTORY_H
#define VELM_APP_FILECRYPT_WORKING_DIRECTORY_H

#include <string>
#include <vector>

#include "platform/dos/directory_search.h"

// The working directory, absolute (empty when it cannot be read, as when it was removed).
std::string WorkingDirectory();

// The working directory where the handle was made, held open.
class DirectoryHandle {
  public:
    DirectoryHandle();
    ~DirectoryHandle();
    DirectoryHandle(const DirectoryHandle &) = delete;
    DirectoryHandle &operator=(const DirectoryHandle &) = delete;
    // Makes that directory the working directory again: 0, or -1.
    int Restore() const;
    // Its path when the handle was made.
    const std::string &Path() const { return path_; }

  private:
    int fd_;
    std::string path_;
};

// What a change of directory found there.
struct DirectoryView {
    std::string path;                         // the new working directory
    std::vector<dos::DirectoryEntry> entries; // its entries, sorted by name
};

// Changes the working directory to `path` (absolute, or relative to the working
// directory; longer than the system's path limit too) and reads its entries: 0, or -1
// with the working directory unchanged when the folder cannot be entered or read.
int EnterDirectory(const std::string &path, DirectoryView &view);

#endif
