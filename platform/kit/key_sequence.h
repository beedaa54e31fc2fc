// Escape sequences of terminal keys. Terminals send cursor, editing and function keys as
// CSI (ESC [) or SS3 (ESC O) sequences, in either encoding whatever their terminfo entry
// says, with xterm's modifier parameter (ESC [ 1 ; 5 A is Ctrl+Up). A sequence is decoded
// whole; one that is complete but names no key is dropped by the caller, so none of its
// bytes reach the program as typed letters.
#ifndef VELM_PLATFORM_KIT_KEY_SEQUENCE_H
#define VELM_PLATFORM_KIT_KEY_SEQUENCE_H

#include "platform/kit/event.h"

#include <string_view>

namespace kit {

enum class Sequence {
    Incomplete, // more bytes belong to it
    Key,        // a key: the event holds it
    Unknown,    // complete (or broken off by a byte that cannot belong to it), no key
};

// `body` is what followed the ESC, starting with '[' or 'O'.
Sequence DecodeSequence(std::string_view body, Event &event);

// How long the rest of a begun sequence may take to arrive over a slow link.
inline constexpr int SEQUENCE_WAIT_MS = 300;

} // namespace kit

#endif
