#include "platform/kit/key_sequence.h"

#include <array>
#include <optional>

namespace kit {

namespace {

bool IsParameter(char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool IsIntermediate(char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool IsFinal(char c) {
    return c >= 0x40 && c <= 0x7E;
}

// The key a final letter names in both encodings (F1 to F4 are SS3 P to S on most
// terminals and CSI 1 ; m P to S with a modifier).
char32_t LetterKey(char final) {
    switch (final) {
    case 'A':
        return KEY_UP;
    case 'B':
        return KEY_DOWN;
    case 'C':
        return KEY_RIGHT;
    case 'D':
        return KEY_LEFT;
    case 'H':
        return KEY_HOME;
    case 'F':
        return KEY_END;
    case 'P':
        return KeyF(1);
    case 'Q':
        return KeyF(2);
    case 'R':
        return KeyF(3);
    case 'S':
        return KeyF(4);
    default:
        return 0;
    }
}

// CSI n ~ (the VT220 editing and function keys), indexed by n.
constexpr std::array<char32_t, 25> kTildeKeys = [] {
    std::array<char32_t, 25> t{};
    t[1] = KEY_HOME;
    t[2] = KEY_INSERT;
    t[3] = KEY_DELETE;
    t[4] = KEY_END;
    t[5] = KEY_PGUP;
    t[6] = KEY_PGDN;
    t[7] = KEY_HOME;
    t[8] = KEY_END;
    for (int f = 1; f <= 5; ++f) // 11 to 15
        t[static_cast<std::size_t>(10 + f)] = KeyF(f);
    for (int f = 6; f <= 10; ++f) // 17 to 21
        t[static_cast<std::size_t>(11 + f)] = KeyF(f);
    t[23] = KeyF(11);
    t[24] = KeyF(12);
    return t;
}();

// What the keypad sends in application mode (SS3 j to y, X, M), as typed characters.
char32_t KeypadKey(char final) {
    if (final >= 'p' && final <= 'y')
        return static_cast<char32_t>(U'0' + (final - 'p'));
    switch (final) {
    case 'j':
        return U'*';
    case 'k':
        return U'+';
    case 'l':
        return U',';
    case 'm':
        return U'-';
    case 'n':
        return U'.';
    case 'o':
        return U'/';
    case 'X':
        return U'=';
    case 'M':
        return KEY_ENTER;
    default:
        return 0;
    }
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::optional<int> Modifiers(int parameter) {
    if (parameter < 1 || parameter > 16)
        return std::nullopt;
    const int bits = parameter - 1;
    int mods = 0;
    if (bits & 1)
        mods |= MOD_SHIFT;
    if (bits & (2 | 8))
        mods |= MOD_ALT;
    if (bits & 4)
        mods |= MOD_CTRL;
    return mods;
}

// Up to two numeric parameters separated by ';' (empty ones count as absent); nullopt for
// anything else (private markers, sub-parameters, more parameters, huge numbers).
struct Parameters {
    int first = -1;
    int second = -1;
};
std::optional<Parameters> ParseParameters(std::string_view s) {
    Parameters out;
    int *into = &out.first;
    int value = -1;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 9999)
                return std::nullopt;
        } else if (c == ';' && into == &out.first) {
            *into = value;
            into = &out.second;
            value = -1;
        } else {
            return std::nullopt;
        }
    }
    *into = value;
    return out;
}

Sequence Found(Event &event, char32_t key, int mods) {
    if (key == 0)
        return Sequence::Unknown;
    event = Event::Key(key, key == KEY_BACKTAB ? 0 : mods);
    return Sequence::Key;
}

Sequence DecodeCsi(std::string_view body, Event &event) {
    // Linux console: ESC [ [ A to E are F1 to F5.
    if (body.size() >= 2 && body[1] == '[') {
        if (body.size() < 3)
            return Sequence::Incomplete;
        return body[2] >= 'A' && body[2] <= 'E' ? Found(event, KeyF(body[2] - 'A' + 1), 0)
                                                : Sequence::Unknown;
    }
    // A mouse report in the old encoding: ESC [ M and three raw bytes.
    if (body.size() >= 2 && body[1] == 'M')
        return body.size() < 5 ? Sequence::Incomplete : Sequence::Unknown;
    std::size_t i = 1;
    while (i < body.size() && IsParameter(body[i]))
        ++i;
    const std::size_t parametersEnd = i;
    while (i < body.size() && IsIntermediate(body[i]))
        ++i;
    if (i == body.size())
        return Sequence::Incomplete;
    if (!IsFinal(body[i]) || i + 1 != body.size() || i != parametersEnd)
        return Sequence::Unknown;
    const char final = body[i];
    const auto p = ParseParameters(body.substr(1, parametersEnd - 1));
    if (!p)
        return Sequence::Unknown;
    const auto mods = Modifiers(p->second < 0 ? 1 : p->second);
    if (!mods)
        return Sequence::Unknown;
    if (final == 'Z')
        return Found(event, KEY_BACKTAB, 0);
    if (final == '~') {
        if (p->first < 0 || p->first >= static_cast<int>(kTildeKeys.size()))
            return Sequence::Unknown;
        return Found(event, kTildeKeys[static_cast<std::size_t>(p->first)], *mods);
    }
    // A letter key carries no number of its own, only 1 before the modifier.
    if (p->first > 1)
        return Sequence::Unknown;
    return Found(event, LetterKey(final), *mods);
}

Sequence DecodeSs3(std::string_view body, Event &event) {
    std::size_t i = 1;
    int modifier = -1;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
        modifier = (modifier < 0 ? 0 : modifier) * 10 + (body[i] - '0');
        if (modifier > 99)
            return Sequence::Unknown;
        ++i;
    }
    if (i == body.size())
        return Sequence::Incomplete;
    if (!IsFinal(body[i]) || i + 1 != body.size())
        return Sequence::Unknown;
    const auto mods = Modifiers(modifier < 0 ? 1 : modifier);
    if (!mods)
        return Sequence::Unknown;
    const char final = body[i];
    if (const char32_t key = LetterKey(final))
        return Found(event, key, *mods);
    return Found(event, KeypadKey(final), *mods);
}

} // namespace

Sequence DecodeSequence(std::string_view body, Event &event) {
    if (body.empty())
        return Sequence::Incomplete;
    if (body[0] == '[')
        return DecodeCsi(body, event);
    if (body[0] == 'O')
        return DecodeSs3(body, event);
    return Sequence::Unknown;
}

} // namespace kit
