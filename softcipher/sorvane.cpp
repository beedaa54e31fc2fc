#include "softcipher/sorvane.h"

#include <cstring>

#include "shared/wipe.h"
#include "softcipher/des_modes.h"
#include "softcipher/key_schedule.h"

// The three exports; the version script sorvwin.map keeps every other symbol local.
#define SORVWIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The library state, shared by every caller from load to unload; zero at load.
struct LibraryState {
    std::uint8_t key[8];
    std::uint8_t chain[8];
};
LibraryState g_state;

constexpr std::uint16_t kDirectionBits = 0x000F;
constexpr std::uint16_t kChainingBits = 0x0F00;

// Working storage of one call; nothing derived from the key outlives the call.
struct CallKeys {
    sorv::SubkeyBytes subkeys;
    sorv::RoundKeys rounds;
    CallKeys() = default;
    CallKeys(const CallKeys &) = delete;
    CallKeys &operator=(const CallKeys &) = delete;
    ~CallKeys() { SecureWipe(this, sizeof *this); }
};

// The registers hold key material until the library is unloaded.
__attribute__((destructor)) void WipeLibraryState() { SecureWipe(&g_state, sizeof g_state); }

}  // namespace

SORVWIN_EXPORT uint16_t SORVANE(CRYPTPARAM *request) {
    const CRYPTPARAM &rq = *request;
    if (rq.key != nullptr) std::memcpy(g_state.key, rq.key, sizeof g_state.key);
    if (rq.iv != nullptr) std::memcpy(g_state.chain, rq.iv, sizeof g_state.chain);
    if (rq.blockCount == 0) return 0;

    const bool decrypt = (rq.mode & kDirectionBits) != CP_ENCRYPT;
    const bool cbc = (rq.mode & kChainingBits) == CP_CBC;

    CallKeys keys;
    sorv::DeriveSubkeys(g_state.key, keys.subkeys);
    sorv::PackRoundKeys(keys.subkeys, decrypt, keys.rounds);

    if (!cbc)
        sorv::EcbRun(keys.rounds, rq.input, rq.output, rq.blockCount);
    else if (decrypt)
        sorv::CbcDecryptRun(keys.rounds, g_state.chain, rq.input, rq.output, rq.blockCount);
    else
        sorv::CbcEncryptRun(keys.rounds, g_state.chain, rq.input, rq.output, rq.blockCount);
    return 0;
}

SORVWIN_EXPORT uint16_t LIBMAIN(void) { return 1; }

SORVWIN_EXPORT uint16_t WEP(int16_t) { return 1; }
