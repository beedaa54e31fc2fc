// SORVWIN, the software DES library: one call, SORVANE, runs DES in ECB or CBC mode
// over a request's blocks, in place or not. It keeps one key register and one chaining
// register for all callers (both start as zero bytes) and always returns 0.
#ifndef VELM_SOFTCIPHER_SORVANE_H
#define VELM_SOFTCIPHER_SORVANE_H

#include <stdint.h>

#include "shared/cryptparam.h"

#ifdef __cplusplus
extern "C" {
#endif

// Processes request->blockCount blocks from input to output as request->mode says.
// A null key keeps the key of the previous call, a null iv keeps the chaining register.
// Checks nothing: the caller guarantees the buffers and that calls do not overlap.
uint16_t SORVANE(CRYPTPARAM *request);

// Load and exit entry points of the module; each only reports success (1).
uint16_t LIBMAIN(void);
uint16_t WEP(int16_t exitCode);

#ifdef __cplusplus
}
#endif

#endif
