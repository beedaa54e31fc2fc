// The batch run's progress window "PROGRESS_WINDOW": the controls the program finds by
// number. It sends no events.
#ifndef VELM_APP_RESOURCES_PROGRESS_WINDOW_CODES_H
#define VELM_APP_RESOURCES_PROGRESS_WINDOW_CODES_H

#include "app/resources/code_range.h"

inline constexpr const char *PROGRESS_WINDOW_NAME = "PROGRESS_WINDOW";

inline constexpr int PROGRESS_PATH_FIELD = 2;  // the full path of the file in hand
inline constexpr int PROGRESS_GAUGE = 3;       // how much of the file in hand is done
inline constexpr int PROGRESS_COUNT_FIELD = 4; // which file of how many: "Datei 3 von 12"

static_assert(AllDistinct({PROGRESS_PATH_FIELD, PROGRESS_GAUGE, PROGRESS_COUNT_FIELD}));

#endif
