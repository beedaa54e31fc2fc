#include "app/filecrypt/temp_names.h"

#include <unistd.h>

namespace {

std::string HexEnding(std::uint8_t n) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {'.', '$', kDigits[n >> 4], kDigits[n & 0x0F]};
}

} // namespace

TempNames MakeTempNames(const std::string &path, std::uint8_t number) {
    std::string base = path.substr(0, path.rfind('.'));
    return {base + HexEnding(number), base + HexEnding(static_cast<std::uint8_t>(number + 1))};
}

std::uint8_t ChooseTempNumber(const std::string &path) {
    auto number = static_cast<std::uint8_t>(::getpid() & 0xFF);
    for (;;) {
        TempNames names = MakeTempNames(path, number);
        if (names.output != path && names.setAside != path)
            return number;
        ++number;
    }
}
