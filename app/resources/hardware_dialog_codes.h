// The board settings dialog "HARDWARE_DIALOG": its five choices, its two buttons and the
// controls the program finds by number.
#ifndef VELM_APP_RESOURCES_HARDWARE_DIALOG_CODES_H
#define VELM_APP_RESOURCES_HARDWARE_DIALOG_CODES_H

#include "app/resources/code_range.h"

inline constexpr const char *HARDWARE_DIALOG_NAME = "HARDWARE_DIALOG";

// Controls: the no-board choice, then the four address choices in the order of
// BOARD_ADDRESSES.
inline constexpr int HW_NO_BOARD_CONTROL = 2;
inline constexpr int HW_FIRST_ADDRESS_CONTROL = 3;

// Events.
inline constexpr CodeRange HARDWARE_CODES{10800, 10999};

// The address choices follow the no-board choice in the order of BOARD_ADDRESSES.
inline constexpr int HW_CHOOSE_NONE = HARDWARE_CODES.first;
inline constexpr int HW_CHOOSE_200 = HW_CHOOSE_NONE + 1;
inline constexpr int HW_CHOOSE_220 = HW_CHOOSE_NONE + 2;
inline constexpr int HW_CHOOSE_300 = HW_CHOOSE_NONE + 3;
inline constexpr int HW_CHOOSE_320 = HW_CHOOSE_NONE + 4;
inline constexpr int HW_OK = 10900;
inline constexpr int HW_CANCEL = 10901;

static_assert(HARDWARE_CODES.HoldsAll({HW_CHOOSE_NONE, HW_CHOOSE_200, HW_CHOOSE_220, HW_CHOOSE_300,
                                       HW_CHOOSE_320, HW_OK, HW_CANCEL}));

#endif
