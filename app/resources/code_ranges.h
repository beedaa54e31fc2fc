// The registry of the program's numbers: every family of event codes owns one range,
// above the kit's own codes, and no two ranges meet. The checks run wherever this is
// included (the window-name list includes it, so every program build runs them).
#ifndef VELM_APP_RESOURCES_CODE_RANGES_H
#define VELM_APP_RESOURCES_CODE_RANGES_H

#include "app/resources/code_range.h"
#include "app/resources/crypt_dialog_codes.h"
#include "app/resources/hardware_dialog_codes.h"
#include "app/resources/key_service_codes.h"
#include "app/resources/main_window_codes.h"
#include "app/resources/message_codes.h"
#include "app/resources/password_dialog_codes.h"
#include "app/resources/progress_window_codes.h"

// The kit's own codes lie below this.
inline constexpr int PROGRAM_CODES_FIRST = 10000;

inline constexpr CodeRange PROGRAM_CODE_RANGES[] = {
    MAIN_WINDOW_CODES, DRIVE_ENTRY_NUMBERS, CRYPT_CODES,    KEYSERVICE_CODES,
    MESSAGE_ANSWERS,   HARDWARE_CODES,      PASSWORD_CODES,
};

static_assert(NoneMeet(PROGRAM_CODE_RANGES), "two families share event codes");
static_assert(
    [] {
        for (const CodeRange &r : PROGRAM_CODE_RANGES)
            if (r.first < PROGRAM_CODES_FIRST)
                return false;
        return true;
    }(),
    "a family reaches down into the kit's codes");

#endif
