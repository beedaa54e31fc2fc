#include "softcipher/sorvane.h"

#include <cstring>

#include "shared/wipe.h"
#include "softcipher/cipher_context.h"

// The three exports; the version script sorvwin.map keeps every other symbol local.
#define SORVWIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The library state, shared by every caller from load to unload; zero at load.
struct LibraryState {
    std::uint8_t key[8];
    std::uint8_t chain[8];
};
LibraryState g_state;

// The registers hold key material until the library is unloaded.
__attribute__((destructor)) void WipeLibraryState() {
    SecureWipe(&g_state, sizeof g_state);
}

} // namespace

SORVWIN_EXPORT uint16_t SORVANE(CRYPTPARAM *request) {
    const CRYPTPARAM &rq = *request;
    if (rq.key != nullptr)
        std::memcpy(g_state.key, rq.key, sizeof g_state.key);
    if (rq.iv != nullptr)
        std::memcpy(g_state.chain, rq.iv, sizeof g_state.chain);
    if (rq.blockCount == 0)
        return 0;

    // Working storage of this call: nothing derived from the key outlives it.
    sorv::CipherContext context(g_state.key);
    context.SetChain(g_state.chain);
    context.Process(rq.mode, rq.input, rq.output, rq.blockCount);
    context.GetChain(g_state.chain);
    return 0;
}

SORVWIN_EXPORT uint16_t LIBMAIN(void) {
    return 1;
}

SORVWIN_EXPORT uint16_t WEP(int16_t) {
    return 1;
}
