// QUADWIN, the driver of the DES encryption board: INITQUADREL checks and starts the board
// at a base I/O address, QUADREL streams a CRYPTPARAM request through its DES chip and gives
// the same bytes as SORVANE, RELEASEQUADREL wipes its key registers. Every call returns 0 or
// a BOARD_E_* code, leaves interrupts enabled and never waits on the board without bound.
#ifndef VELM_BOARDLIB_QUADREL_H
#define VELM_BOARDLIB_QUADREL_H

#include <stdint.h>

#include "shared/cryptparam.h"

// Result codes of the board library; 0 is success.
#define BOARD_E_FAULT 0x8340u    // cipher status shows a fault after the reset pulse
#define BOARD_E_AREA 0x8342u     // the test area did not read back as written (no board)
#define BOARD_E_LOCKED 0x8344u   // the board does not show the request's key slot enabled
#define BOARD_E_TIMEOUT 0x8345u  // a status bit never cleared: the board does not answer
#define BOARD_E_MEMTEST 0x83B2u  // board memory failed its check; only selects the stream path
#define BOARD_E_SELFTEST 0x83B3u // the self-test decryption did not give back the plaintext
#define BOARD_E_ACCESS 0x83F4u   // the board lost the marker while it was being initialised
#define BOARD_E_NOADDR 0x83FFu   // base address 0: no board chosen

#ifdef __cplusplus
extern "C" {
#endif

// Checks the board at base (0x200, 0x220, 0x300 or 0x320) and starts it. 0: the board is
// ready. Base 0 returns BOARD_E_NOADDR without touching a port.
uint16_t INITQUADREL(uint16_t base);

// Runs one request through the board's DES chip. Initialises the board first (at the last
// base, 0x300 before any INITQUADREL) when it does not hold the library's marker. A nonzero
// result means output is not valid; it is left unwritten unless the board stopped answering
// in the middle of a run.
uint16_t QUADREL(CRYPTPARAM *request);

// Loads zero keys into all 16 key slots, zeroes the test area and clears the marker, so that
// the next QUADREL initialises the board again. Always 0.
uint16_t RELEASEQUADREL(void);

// Load and exit entry points of the module; each only reports success (1).
uint16_t LIBMAIN(void);
uint16_t WEP(int16_t exitCode);

#ifdef __cplusplus
}
#endif

#endif
