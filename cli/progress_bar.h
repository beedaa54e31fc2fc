// A progress bar on standard error for large files, drawn only when standard error is
// a terminal. The engine reports each chunk through ProgressBarUpdate.
#ifndef VELM_CLI_PROGRESS_BAR_H
#define VELM_CLI_PROGRESS_BAR_H

#include <cstdint>
#include <string>

// Starts the bar for a file of length bytes; files under 8 MiB get none.
void ProgressBarBegin(const std::string &path, std::uint64_t length);
// For SetCryptProgress: draws the share done of the current pass.
void ProgressBarUpdate(std::uint64_t done, std::uint64_t total);
// Clears the bar's line.
void ProgressBarEnd();

#endif
