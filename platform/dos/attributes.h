// The DOS attribute byte on a POSIX file: read-only is "no write bit set", hidden is a
// name starting with '.', archive is set on every regular file, system never; a
// directory reads as exactly ATTR_DIRECTORY.
#ifndef VELM_PLATFORM_DOS_ATTRIBUTES_H
#define VELM_PLATFORM_DOS_ATTRIBUTES_H

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace dos {

inline constexpr std::uint8_t ATTR_READONLY = 0x01;
inline constexpr std::uint8_t ATTR_HIDDEN = 0x02;
inline constexpr std::uint8_t ATTR_SYSTEM = 0x04;
inline constexpr std::uint8_t ATTR_DIRECTORY = 0x10;
inline constexpr std::uint8_t ATTR_ARCHIVE = 0x20;

// The attribute byte of a file with status st under the name path.
std::uint8_t AttributesOf(const struct stat &st, const std::string &path);

// The permission bits a file of mode gets when its attributes are set to attr:
// read-only clears every write bit; no read-only gives a file without any write bit the
// owner's write bit, and no more, whatever the umask. Hidden, system and archive change
// nothing.
mode_t ModeForAttributes(mode_t mode, std::uint8_t attr);

// The attribute byte of the file at path (not following a final link). 0, or -1 with errno.
int GetAttributes(const std::string &path, std::uint8_t &attr);

// Sets the attributes of the regular file at path. 0, or -1 with errno (ELOOP for a link).
int SetAttributes(const std::string &path, std::uint8_t attr);

} // namespace dos

#endif
