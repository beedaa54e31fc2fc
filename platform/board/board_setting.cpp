/*
 * Turns a text such as "0x300:fault,deaf" into a port base and a set of fault flags.
 * ParseBoardSetting reads the number before the first colon, then hands the comma-separated names
 * to SetFault one by one; a single bad part rejects the whole text.
 */
#include "platform/board/board_setting.h"

#include <charconv>

#include "platform/board/board_map.h"

namespace board {
namespace {

bool SetFault(std::string_view name, BoardFaults &faults) {
    struct Name {
        std::string_view text;
        bool BoardFaults::*flag;
    };
    static constexpr Name kNames[] = {
        {"nomemory", &BoardFaults::noMemory}, {"fault", &BoardFaults::fault},
        {"selftest", &BoardFaults::wrongDes}, {"locked", &BoardFaults::locked},
        {"deaf", &BoardFaults::deaf},
    };
    for (const Name &n : kNames) {
        if (n.text == name) {
            faults.*n.flag = true;
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<BoardSetting> ParseBoardSetting(std::string_view text) {
    const std::size_t colon = text.find(':');
    std::string_view number = text.substr(0, colon);
    int radix = 10;
    // std::from_chars accepts no 0x prefix, so it is cut off here; a bare "0x" stays decimal and
    // is refused at the x.
    if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
        number.remove_prefix(2);
        radix = 16;
    }
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, radix);
    // The upper limit keeps the last port, base + 31, within 16 bits.
    if (number.empty() || error != std::errc{} || end != number.data() + number.size() ||
        value == 0 || value > 0x10000u - kPortSpan) {
        return std::nullopt;
    }
    BoardSetting setting;
    setting.base = static_cast<std::uint16_t>(value);
    if (colon == std::string_view::npos)
        return setting;

    std::string_view rest = text.substr(colon + 1);
    while (true) {
        const std::size_t comma = rest.find(',');
        // An empty name matches nothing, so "0x300:" and a trailing comma are refused too.
        if (!SetFault(rest.substr(0, comma), setting.faults))
            return std::nullopt;
        if (comma == std::string_view::npos)
            return setting;
        rest.remove_prefix(comma + 1);
    }
}

} // namespace board
