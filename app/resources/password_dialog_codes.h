// The password dialogs' window "PASSWORD_DIALOG": the events of its two buttons and the
// controls the program finds by number.
#ifndef VELM_APP_RESOURCES_PASSWORD_DIALOG_CODES_H
#define VELM_APP_RESOURCES_PASSWORD_DIALOG_CODES_H

#include "app/resources/code_range.h"

inline constexpr const char *PASSWORD_DIALOG_NAME = "PASSWORD_DIALOG";

// Controls.
inline constexpr int PASSWORD_FIELD = 1;
inline constexpr int PASSWORD_PROMPT = 2;
inline constexpr int PASSWORD_CANCEL_BUTTON = 4;

static_assert(AllDistinct({PASSWORD_FIELD, PASSWORD_PROMPT, PASSWORD_CANCEL_BUTTON}));

// Events.
inline constexpr CodeRange PASSWORD_CODES{11000, 11099};

inline constexpr int PASSWORD_ACCEPT = 11000;
inline constexpr int PASSWORD_CANCEL = 11001;

static_assert(PASSWORD_CODES.HoldsAll({PASSWORD_ACCEPT, PASSWORD_CANCEL}));

#endif
