/*
 * Builds temporary names by swapping a file's extension for ".$" and two hex digits, so they stay
 * in the same folder.
 */
#include "app/filecrypt/temp_names.h"

#include <unistd.h>

namespace {

constexpr std::size_t kEndingLength = 4; // ".$NN"
int gTaskNumber = -1;

std::string Ending(std::uint8_t n) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {'.', '$', kDigits[n >> 4], kDigits[n & 0x0F]};
}

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string MakeTempName(const std::string &path, std::uint8_t number, std::size_t nameMax) {
    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    std::size_t stemEnd = path.rfind('.');
    // A dot in a folder name is no extension: "/a.b/brief" with number 0x1F gives
    // "/a.b/brief.$1F".
    if (stemEnd == std::string::npos || stemEnd < nameStart)
        stemEnd = path.size();
    const std::size_t room = nameMax > kEndingLength ? nameMax - kEndingLength : 0;
    if (stemEnd - nameStart > room) {
        stemEnd = nameStart + room;
        // Steps back to the start of a character, so the cut never splits one.
        while (stemEnd > nameStart && IsUtf8Continuation(path[stemEnd]))
            --stemEnd;
    }
    return path.substr(0, stemEnd) + Ending(number);
}

std::uint8_t TaskNumber() {
    // The low byte of the process number, unless SetTaskNumber set a number; a negative one
    // restores this default.
    return static_cast<std::uint8_t>(gTaskNumber >= 0 ? gTaskNumber : ::getpid() & 0xFF);
}

void SetTaskNumber(int number) {
    gTaskNumber = number;
}
