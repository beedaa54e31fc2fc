// The classic text-mode colours: blue desktop, grey windows, cyan bars and menus, green
// buttons. Each paint role has a foreground and background in the eight ANSI colours (the
// numbering curses uses) and, for terminals without colours, attributes alone. A hot
// letter keeps the background of the text it stands in and contrasts with it in both
// states, plain and current.
#ifndef VELM_PLATFORM_KIT_PALETTE_H
#define VELM_PLATFORM_KIT_PALETTE_H

#include "platform/kit/display.h"

namespace kit {

enum class Colour : short { Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };

struct Look {
    Colour fg;
    Colour bg;
    bool bold = false;
    bool dim = false;
};

// Without colours: what sets a role apart.
struct MonoLook {
    bool bold = false;
    bool reverse = false;
    bool dim = false;
    bool underline = false;
};

inline constexpr int PAINT_ROLES = static_cast<int>(Paint::Shadow) + 1;

constexpr Look LookOf(Paint p) {
    using enum Colour;
    switch (p) {
    case Paint::Desktop:
        return {White, Blue};
    case Paint::Frame:
        return {Black, White};
    case Paint::FrameCurrent:
        return {White, White, true};
    case Paint::Title:
        return {Green, White, true};
    case Paint::Client:
        return {Black, White};
    case Paint::Hot:
        return {Red, White};
    case Paint::HotCurrent:
        return {Red, Cyan};
    case Paint::Button:
        return {Black, Green};
    case Paint::ButtonCurrent:
        return {White, Green, true};
    case Paint::ButtonHot:
        return {White, Green, true};
    case Paint::ButtonHotCurrent:
        return {Yellow, Green, true};
    case Paint::ButtonDefault:
        return {Cyan, Green, true};
    case Paint::Gauge:
        return {Blue, White};
    case Paint::GaugeDone:
        return {Blue, White, true};
    case Paint::Disabled:
        return {Black, White, false, true};
    case Paint::Field:
        return {White, Blue, true};
    case Paint::FieldCurrent:
        return {Black, Cyan};
    case Paint::Menu:
        return {Black, Cyan};
    case Paint::MenuCurrent:
        return {White, Blue, true};
    case Paint::MenuHot:
        return {Red, Cyan};
    case Paint::MenuHotCurrent:
        return {Yellow, Blue, true};
    case Paint::ListCurrent:
        return {Black, Cyan};
    case Paint::ListSelected:
        return {Yellow, Blue, true};
    case Paint::Status:
        return {Black, Cyan};
    case Paint::Shadow:
        return {Black, Black, true};
    }
    return {White, Black};
}

constexpr MonoLook MonoLookOf(Paint p) {
    switch (p) {
    case Paint::FrameCurrent:
    case Paint::Title:
    case Paint::ButtonDefault:
        return {.bold = true};
    case Paint::Hot:
    case Paint::ButtonHot:
    case Paint::MenuHot:
        return {.bold = true, .underline = true};
    case Paint::ButtonCurrent:
    case Paint::FieldCurrent:
    case Paint::MenuCurrent:
    case Paint::ListCurrent:
    case Paint::GaugeDone:
        return {.reverse = true};
    case Paint::HotCurrent:
    case Paint::ButtonHotCurrent:
    case Paint::MenuHotCurrent:
        return {.bold = true, .reverse = true, .underline = true};
    case Paint::Disabled:
    case Paint::Shadow:
        return {.dim = true};
    default:
        return {};
    }
}

} // namespace kit

#endif
