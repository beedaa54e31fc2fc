// The new contents of a file while they are written: an unnamed file (O_TMPFILE) in the
// file's own folder, given a temporary name only when it is complete. Where the file
// system cannot make an unnamed file, a new file under a temporary name that did not
// exist before (O_EXCL). A taken name is never touched; the next number is tried.
// Whatever an OutputFile still holds when it goes is removed: the file and the one name
// it gave it, nothing else.
#ifndef VELM_APP_FILECRYPT_OUTPUT_FILE_H
#define VELM_APP_FILECRYPT_OUTPUT_FILE_H

#include <sys/stat.h>

#include <string>

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(OutputFile &&o) noexcept;
    OutputFile &operator=(OutputFile &&o) noexcept;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile() { Discard(); }

    // Creates the output for the file at path, readable and writable by the owner only.
    // 0 or CRYPT_WRITE_ERROR.
    int Create(const std::string &path);

    int Fd() const { return fd_; }
    // The temporary name, empty while the file has none.
    const std::string &Name() const { return name_; }
    // Device and inode of the output.
    const struct stat &Identity() const { return identity_; }

    // Gives an unnamed output its temporary name. 0 or CRYPT_WRITE_ERROR.
    int GiveName();

    // The name no longer holds the output (the names were swapped): it is left alone.
    void ForgetName() { name_.clear(); }

    // Closes the output and removes its name, if the name still holds it.
    void Discard();

  private:
    std::string path_; // the file the output is for
    std::string name_;
    int fd_ = -1;
    struct stat identity_ {};
};

// Removes name unless it is seen to name another file than st (device and inode).
void UnlinkIfSame(const std::string &name, const struct stat &st);

// True when a and b are the same file (device and inode).
bool SameFile(const struct stat &a, const struct stat &b);

#endif
