// Keeps the process's memory out of core files and away from other processes of the
// same user: a program whose memory holds every key of the table must not leave it in
// a core file when it crashes or is sent SIGQUIT.
#ifndef VELM_PLATFORM_DOS_CORE_DUMPS_H
#define VELM_PLATFORM_DOS_CORE_DUMPS_H

namespace dos {

// Called first thing in main: the process is made non-dumpable and its core size
// limit 0. Failures leave nothing to do.
void SwitchOffCoreDumps();

} // namespace dos

#endif
