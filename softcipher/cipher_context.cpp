/*
 * Runs DES in ECB or CBC with a key schedule and chaining value kept in the object. Process picks
 * the routine from the mode; where the bitsliced code is built in and usable, it takes whole
 * batches first and the table-driven code the rest. Request loads its key and iv before
 * processing, so an absent one leaves the earlier value in force.
 */
#include "softcipher/cipher_context.h"

#include <cstring>

#include "shared/wipe.h"
#include "softcipher/des_bitslice.h"
#include "softcipher/des_modes.h"

namespace sorv {

namespace {

constexpr std::uint16_t kDirectionBits = 0x000F;
constexpr std::uint16_t kChainingBits = 0x0F00;

constexpr std::uint8_t kZeroKey[8] = {};

} // namespace

CipherContext::CipherContext() : CipherContext(kZeroKey) {}

CipherContext::CipherContext(const std::uint8_t key[8]) : chain_{} {
    SetKey(key);
}

CipherContext::~CipherContext() {
    // The schedule is derived from the key, so it is wiped like the key itself.
    SecureWipe(&schedule_, sizeof schedule_);
    SecureWipe(chain_, sizeof chain_);
}

// Leaves the chaining value alone: a new key does not restart a CBC run.
void CipherContext::SetKey(const std::uint8_t key[8]) {
    PrepareKeySchedule(key, schedule_);
}

void CipherContext::SetChain(const std::uint8_t chain[8]) {
    std::memcpy(chain_, chain, 8);
}

void CipherContext::GetChain(std::uint8_t chain[8]) const {
    std::memcpy(chain, chain_, 8);
}

void CipherContext::Process(std::uint16_t mode, const std::uint8_t *in, std::uint8_t *out,
                            std::size_t count, CipherPath path) {
    const bool decrypt = (mode & kDirectionBits) != CP_ENCRYPT;
    const bool cbc = (mode & kChainingBits) == CP_CBC;
    // Each CBC ciphertext block feeds the next encryption, so these blocks cannot be batched.
    if (cbc && !decrypt) {
        CbcEncryptRun(schedule_.encrypt, chain_, in, out, count);
        return;
    }
#ifdef SORVWIN_BITSLICE
    // Whole runs of 256 blocks go bitsliced; the rest of the request follows them.
    if (path == CipherPath::kFastest && count >= kBitsliceBlocks && BitsliceAvailable() &&
        !OutputRunsIntoInput(in, out, count)) {
        // 600 blocks make two batches of 256 and leave 88 for the code below.
        const std::size_t batches = count / kBitsliceBlocks;
        if (cbc)
            BitsliceCbcDecrypt(schedule_.subkeys, chain_, in, out, batches);
        else
            BitsliceEcb(schedule_.subkeys, decrypt, in, out, batches);
        in += 8 * kBitsliceBlocks * batches;
        out += 8 * kBitsliceBlocks * batches;
        count -= kBitsliceBlocks * batches;
    }
#else
    (void)path;
#endif
    // After an exact multiple of the batch size, `count` is 0 here.
    if (cbc)
        CbcDecryptRun(schedule_.decrypt, chain_, in, out, count);
    else
        EcbRun(decrypt ? schedule_.decrypt : schedule_.encrypt, in, out, count);
}

std::uint16_t CipherContext::Request(const CRYPTPARAM &request) {
    if (request.key != nullptr)
        SetKey(request.key);
    if (request.iv != nullptr)
        SetChain(request.iv);
    Process(request.mode, request.input, request.output, request.blockCount);
    return 0;
}

} // namespace sorv
