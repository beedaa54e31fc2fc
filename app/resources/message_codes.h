// The answer codes of message windows: the event each of their buttons sends.
#ifndef VELM_APP_RESOURCES_MESSAGE_CODES_H
#define VELM_APP_RESOURCES_MESSAGE_CODES_H

#include "app/resources/code_range.h"

inline constexpr CodeRange MESSAGE_ANSWERS{10700, 10799};

inline constexpr int MSGANS_OK = 10700;
inline constexpr int MSGANS_CANCEL = 10701;
inline constexpr int MSGANS_YES = 10702;
inline constexpr int MSGANS_NO = 10703;
inline constexpr int MSGANS_QUIT = 10704;
inline constexpr int MSGANS_RETRY = 10705;

static_assert(MESSAGE_ANSWERS.HoldsAll({MSGANS_OK, MSGANS_CANCEL, MSGANS_YES, MSGANS_NO,
                                        MSGANS_QUIT, MSGANS_RETRY}));

#endif
