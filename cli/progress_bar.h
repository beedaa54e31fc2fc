// The progress line on standard error, drawn only when standard error is a terminal: for
// a run over several files the files and bytes done of how many, and for a large file a
// bar of the engine's pass over it. Messages clear it first (ProgressClear).
#ifndef VELM_CLI_PROGRESS_BAR_H
#define VELM_CLI_PROGRESS_BAR_H

#include <cstdint>
#include <string>

// A run over fileCount files of byteCount bytes in all begins.
void ProgressRunBegin(std::size_t fileCount, std::uint64_t byteCount);
// The next file, of length bytes; files under 8 MiB get no bar of their own.
void ProgressBarBegin(const std::string &path, std::uint64_t length);
// For SetCryptProgress: the share done of the current pass.
void ProgressBarUpdate(std::uint64_t done, std::uint64_t total);
// The file is finished; its bytes count as done.
void ProgressBarEnd();
// Clears the line, so that a message can be printed; the next update draws it again.
void ProgressClear();

#endif
