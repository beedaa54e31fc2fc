// A board setting's faults with just one of them switched on.
#ifndef VELM_TESTS_PLATFORM_BOARD_ONLY_FAULT_H
#define VELM_TESTS_PLATFORM_BOARD_ONLY_FAULT_H

#include "platform/board/board_setting.h"

namespace board {

inline BoardFaults Only(bool BoardFaults::*flag) {
    BoardFaults f;
    f.*flag = true;
    return f;
}

} // namespace board

#endif
