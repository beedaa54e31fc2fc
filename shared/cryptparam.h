// The cipher request block: one request to the software DES library (SORVANE) or
// to the board library (QUADREL). The caller owns the block and every buffer it
// names; a library only reads the block and writes `output`.
#ifndef VELM_SHARED_CRYPTPARAM_H
#define VELM_SHARED_CRYPTPARAM_H

#include <stdint.h>

#ifdef __cplusplus
#include <type_traits>
extern "C" {
#endif

typedef struct CRYPTPARAM {
    const uint8_t *input; // blockCount * 8 bytes to process
    uint8_t *output;      // blockCount * 8 result bytes; may equal input
    const uint8_t *key;   // 8 key bytes; null: the software library keeps its key
    const uint8_t *iv;    // 8 chaining bytes; null: the software library keeps its value
    uint16_t keySlot;     // board key register; only the low 4 bits count
    uint16_t mode;        // bits 0-3 direction (0 encrypt), bits 8-11 chaining (1 CBC)
    uint16_t blockCount;  // 1 to 8191 blocks of 8 bytes
} CRYPTPARAM;

// Direction nibble.
#define CP_ENCRYPT 0x0000u
#define CP_DECRYPT 0x0001u
// Chaining nibble.
#define CP_ECB 0x0000u
#define CP_CBC 0x0100u

#ifdef __cplusplus
}
static_assert(std::is_standard_layout_v<CRYPTPARAM> && std::is_aggregate_v<CRYPTPARAM>,
              "CRYPTPARAM is a plain record shared by all three deliverables");
#endif

#endif
