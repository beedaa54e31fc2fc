// First cut: no port bus yet, so every board request fails as if no board answered.
#include "boardlib/quadrel.h"

#define QUADWIN_EXPORT __attribute__((visibility("default")))

extern "C" {
QUADWIN_EXPORT uint16_t INITQUADREL(uint16_t base) {
    return base == 0 ? BOARD_E_NOADDR : BOARD_E_AREA;
}
QUADWIN_EXPORT uint16_t QUADREL(CRYPTPARAM *) { return BOARD_E_AREA; }
QUADWIN_EXPORT uint16_t RELEASEQUADREL(void) { return 0; }
QUADWIN_EXPORT uint16_t LIBMAIN(void) { return 1; }
QUADWIN_EXPORT uint16_t WEP(int16_t) { return 1; }
}
