// The files a crypt command works on: its operands and the names of --files-from (one a
// line, or NUL-separated with -0), with -r every regular file below a folder operand,
// depth first in name order. Symbolic links below a folder are never followed, and files
// that are not regular are passed over, as `find -type f` does. Every other operand is
// kept as it is named, for the engine to take or refuse.
#ifndef VELM_CLI_FILE_OPERANDS_H
#define VELM_CLI_FILE_OPERANDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_options.h"

struct FileOperands {
    std::vector<std::string> paths; // full paths, in the order they are run
    std::uint64_t bytes = 0;        // the regular files' lengths as they were found
    int walkFailure = 0;            // CRYPT_READ_ERROR when a folder could not be read
};

// 0, or CLI_USAGE / CLI_FAILURE after the message.
int CollectFileOperands(const ParsedOptions &options, FileOperands &out);

// The absolute path the engine and the log get: the folder resolved, the last name as
// given (a link there is not followed, so the engine can refuse it).
std::string FullPath(const std::string &arg);

#endif
