// The file seal: a CBC-MAC under the file key, from the initial value, over the header
// (with seal zero) and the stored data part, finished by OneWayValue. SealChain is fed
// chunk by chunk in any sizes and gives the same seal as one pass over the whole file;
// SealPipeline runs it beside the data chain, on a second thread where that pays.
#ifndef VELM_APP_FILECRYPT_FILE_SEAL_H
#define VELM_APP_FILECRYPT_FILE_SEAL_H

#include <cstddef>
#include <cstdint>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/cipher/chain_cipher.h"
#include "app/filecrypt/cryptheader.h"
#include "shared/wipe.h"

// The 64 header bytes as the seal covers them: as stored, with seal taken as zero.
void SealImage(const CRYPTHEADER &header, std::uint8_t *out);

// Whether a header read for decryption has a seal to check: 0 when it has,
// CRYPT_OLD_VERSION for version 0 (which carries none), CRYPT_NO_SEAL when sealFlag is 00.
int SealPresence(const CRYPTHEADER &header);

// Compares all 8 bytes of a computed seal with the stored one, in constant time.
// Returns 0 or CRYPT_SEAL_MISMATCH.
int CompareSeal(const CRYPTHEADER &header, const std::uint8_t *computed);

class SealChain {
  public:
    // fileKey and iv are 8 bytes each and copied; cipher is the cipher selector.
    SealChain(const std::uint8_t *fileKey, const std::uint8_t *iv, std::uint16_t cipher);
    SealChain(const SealChain &) = delete;
    SealChain &operator=(const SealChain &) = delete;

    // Adds the header as it stands during sealing (SealImage).
    int AddHeader(const CRYPTHEADER &header);
    // Adds n bytes, which it only reads. Returns 0 or CRYPT_BOARD_ERROR (and so does
    // every later call).
    int Add(const std::uint8_t *data, std::size_t n);
    // Fills an unfinished last block with zero bytes, runs it, and writes
    // OneWayValue(chain) to seal (8 bytes). Returns 0 or CRYPT_BOARD_ERROR.
    int Finish(std::uint8_t *seal);

  private:
    int RunBlocks(const std::uint8_t *data, std::size_t blocks);

    ChainCipher chain_;
    SecretBytes<8> pending_;
    std::size_t pendingLength_ = 0;
    // Where the chain's outputs go; only the last block of the last run counts.
    std::uint8_t scratch_[4096];
};

// Feeds a SealChain with chunks while the caller goes on with other work. A threaded
// pipeline runs the chain on a thread of its own (software chains only: the board takes
// one request at a time) and holds up to kSealLag chunks not yet run; otherwise Submit
// runs the chain at once. The bytes submitted must stay unchanged until kSealLag more
// Submits, or a Wait, have returned.
inline constexpr std::size_t kSealLag = 3;

class SealPipeline {
  public:
    SealPipeline(SealChain &chain, bool threaded);
    ~SealPipeline();
    SealPipeline(const SealPipeline &) = delete;
    SealPipeline &operator=(const SealPipeline &) = delete;

    // Waits until fewer than kSealLag chunks are waiting or running, then hands data on.
    void Submit(const std::uint8_t *data, std::size_t n);
    // Waits until every chunk submitted is in the chain: 0 or CRYPT_BOARD_ERROR.
    int Wait();

  private:
    struct Chunk {
        const std::uint8_t *data;
        std::size_t length;
    };
    void Work();

    SealChain &chain_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Chunk queue_[kSealLag] = {};
    std::size_t first_ = 0; // the chunk running or next to run
    std::size_t held_ = 0;  // chunks waiting or running
    bool stop_ = false;
    int result_ = 0;
    std::thread worker_;
};

#endif
