// Copying what `cp -a` keeps of a file besides its bytes, mode, owner and times: the
// user's extended attributes ("user.*") and its POSIX access ACL (stored by the kernel
// as the attribute "system.posix_acl_access").
#ifndef VELM_PLATFORM_DOS_EXTENDED_ATTRIBUTES_H
#define VELM_PLATFORM_DOS_EXTENDED_ATTRIBUTES_H

namespace dos {

// Copies those attributes of the file open on from to the file open on to, through
// dos::Fs(). 0, or -1 with errno; a file system without extended attributes has none
// to copy (0).
int CopyExtendedAttributes(int from, int to);

} // namespace dos

#endif
