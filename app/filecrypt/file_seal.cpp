/*
 * Computes the file seal as a running cipher chain and can move that work to a second thread.
 * Bytes enter through SealChain, which cuts them into 8-byte blocks and carries an unfinished
 * block over to the next call; Finish pads the rest and draws the seal from the chain.
 * SealPipeline puts a small ring of chunks in front of the chain, guarded by one mutex and one
 * condition variable. The chain itself has no lock, so with a worker running the caller must Wait
 * before using the SealChain directly, for instance for Finish.
 */
#include "app/filecrypt/file_seal.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"

void SealImage(const CRYPTHEADER &header, std::uint8_t *out) {
    // Works on a copy, so the stored seal stays in header for CompareSeal.
    CRYPTHEADER image = header;
    std::memset(image.seal, 0, sizeof image.seal);
    EncodeCryptHeader(image, out);
}

int SealPresence(const CRYPTHEADER &header) {
    // Tested first: version 0 gives CRYPT_OLD_VERSION whatever sealFlag holds.
    if (header.version == 0)
        return CRYPT_OLD_VERSION;
    return header.sealFlag == 0 ? CRYPT_NO_SEAL : CRYPT_OK;
}

int CompareSeal(const CRYPTHEADER &header, const std::uint8_t *computed) {
    std::uint8_t difference = 0;
    // Collects the differing bits of all bytes instead of stopping at the first, so the time taken
    // does not tell where they differ.
    for (int i = 0; i < 8; ++i)
        difference |= header.seal[i] ^ computed[i];
    return difference == 0 ? CRYPT_OK : CRYPT_SEAL_MISMATCH;
}

SealChain::SealChain(const std::uint8_t *fileKey, const std::uint8_t *iv, std::uint16_t cipher)
    : chain_(cipher, fileKey, iv) {}

int SealChain::RunBlocks(const std::uint8_t *data, std::size_t blocks) {
    constexpr std::size_t kRun = sizeof scratch_ / 8;
    while (blocks > 0) {
        // The input is read-only, so output goes to scratch_, at most 512 blocks a run: 1000
        // blocks take runs of 512 and 488.
        const std::size_t run = std::min(blocks, kRun);
        if (chain_.Run(CP_ENCRYPT, data, scratch_, run) != CRYPT_OK)
            return CRYPT_BOARD_ERROR;
        data += run * 8;
        blocks -= run;
    }
    return CRYPT_OK;
}

int SealChain::AddHeader(const CRYPTHEADER &header) {
    std::uint8_t image[CRYPT_HEADER_SIZE];
    SealImage(header, image);
    return Add(image, sizeof image);
}

int SealChain::Add(const std::uint8_t *data, std::size_t n) {
    // Completes the carried block first, to keep block borders independent of chunk sizes. With 5
    // bytes pending and 20 new ones, 3 fill the block, 16 run as two blocks and 1 stays pending.
    if (pendingLength_ > 0) {
        std::size_t take = std::min(8 - pendingLength_, n);
        std::memcpy(pending_.data() + pendingLength_, data, take);
        pendingLength_ += take;
        data += take;
        n -= take;
        if (pendingLength_ < 8)
            return chain_.Failed() ? CRYPT_BOARD_ERROR : CRYPT_OK;
        pendingLength_ = 0;
        if (RunBlocks(pending_.data(), 1) != CRYPT_OK)
            return CRYPT_BOARD_ERROR;
    }
    if (RunBlocks(data, n / 8) != CRYPT_OK)
        return CRYPT_BOARD_ERROR;
    pendingLength_ = n % 8;
    if (pendingLength_ > 0)
        std::memcpy(pending_.data(), data + n - pendingLength_, pendingLength_);
    return chain_.Failed() ? CRYPT_BOARD_ERROR : CRYPT_OK;
}

int SealChain::Finish(std::uint8_t *seal) {
    // Data ending on a block border gets no padding block.
    if (pendingLength_ > 0) {
        std::memset(pending_.data() + pendingLength_, 0, 8 - pendingLength_);
        pendingLength_ = 0;
        RunBlocks(pending_.data(), 1);
    }
    if (chain_.Failed())
        return CRYPT_BOARD_ERROR;
    chain_.Chain(seal);
    OneWayValue(seal);
    return CRYPT_OK;
}

SealPipeline::SealPipeline(SealChain &chain, bool threaded) : chain_(chain) {
    if (!threaded)
        return;
    try {
        worker_ = std::thread(&SealPipeline::Work, this);
    } catch (const std::system_error &) {
        // No thread to be had: the chain runs in the caller's thread.
    }
}

SealPipeline::~SealPipeline() {
    if (!worker_.joinable())
        return;
    {
        std::unique_lock lock(mutex_);
        // Lets the worker empty the queue before it is told to stop; the thread must be joined
        // before its members go.
        changed_.wait(lock, [this] { return held_ == 0; });
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void SealPipeline::Submit(const std::uint8_t *data, std::size_t n) {
    if (!worker_.joinable()) {
        if (result_ == 0)
            result_ = chain_.Add(data, n);
        return;
    }
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_ < kSealLag; });
        // The slot after the last held chunk, wrapping round: first_ 2 and held_ 1 give slot 0.
        queue_[(first_ + held_) % kSealLag] = Chunk{data, n};
        ++held_;
    }
    changed_.notify_all();
}

int SealPipeline::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_ == 0; });
    return result_;
}

void SealPipeline::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return held_ > 0 || stop_; });
        if (held_ == 0)
            return;
        const Chunk chunk = queue_[first_];
        // Unlocked while the chain runs, so Submit can queue meanwhile. The chunk still counts in
        // held_, which keeps Wait from returning too early.
        lock.unlock();
        const int r = chain_.Add(chunk.data, chunk.length);
        lock.lock();
        // Keeps the first error; later results do not replace it.
        if (result_ == 0)
            result_ = r;
        first_ = (first_ + 1) % kSealLag;
        --held_;
        changed_.notify_all();
    }
}
