/*
 * Carries file data in chunks through a caller-owned work area, joining a block cipher chain with
 * a seal chain that runs over the encrypted bytes. Encryption writes a provisional header, then
 * the data, and with a seal it finally writes the header again with the seal in it. The two
 * reading passes start just behind the header; one only computes and compares the seal, the other
 * decrypts and may feed a seal chain that its caller finishes. The first failure ends a pass with
 * its result code, and whatever was written to the output by then stays there for the caller to
 * deal with.
 */
#include "app/filecrypt/crypt_data.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

#include "app/cipher/chain_cipher.h"
#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/early_writeback.h"
#include "app/filecrypt/file_seal.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
#include "platform/dos/system_random.h"
#include "shared/wipe.h"

namespace {

// CRYPT_CHUNK_SIZE is a multiple of this (32768 / 8 = 4096 blocks), so only the last chunk of a
// pass can hold a partial block.
constexpr std::size_t kBlock = 8;

// Leaves the position of out just behind the header, which is where EncryptData goes on writing
// the data.
int WriteHeaderAt0(int out, const CRYPTHEADER &header) {
    std::uint8_t bytes[CRYPT_HEADER_SIZE];
    EncodeCryptHeader(header, bytes);
    if (dos::Fs().Seek(out, 0, SEEK_SET) != 0)
        return CRYPT_WRITE_ERROR;
    return dos::WriteAll(out, bytes, sizeof bytes) == 0 ? CRYPT_OK : CRYPT_WRITE_ERROR;
}

void Report(const CryptProgress &progress, std::uint64_t done, std::uint64_t total) {
    if (progress)
        progress(done, total);
}

// A failed Fstat gives 0; the value only serves as the total shown by VerifySeal's progress, never
// as a limit for reading.
std::uint64_t FileSize(int fd) {
    struct stat st;
    return dos::Fs().Fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// The seal has a thread of its own beside the data chain for software runs long enough
// to repay starting one.
bool SealThreadPays(std::uint16_t cipher, std::uint64_t bytes) {
    // The threshold is 4 * 32768 = 131072 bytes; board runs stay without the thread at any length.
    return cipher == CIPHER_SOFTWARE && bytes >= 4 * CRYPT_CHUNK_SIZE;
}

} // namespace

// The caller sets header.plainLength beforehand, and plain must deliver that many bytes from its
// current position. The header is changed in place, so after success it matches what stands in the
// file.
int EncryptData(int plain, int out, CRYPTHEADER &header, const std::uint8_t *fileKey,
                std::uint16_t cipher, bool withSeal, std::uint8_t *work,
                const CryptProgress &progress) {
    SecretBytes<8> seed, iv;
    dos::FillFromSystemRandom(seed.data(), seed.size());
    if (MakeInitialValue(header, fileKey, cipher, seed.data(), iv.data()) != 0)
        return CRYPT_BOARD_ERROR;
    // The seal covers the header as it stands with sealFlag FF and seal zero, so it is
    // written that way first and the seal is chained over each chunk as it goes out.
    header.sealFlag = withSeal ? CRYPT_FLAG_SET : 0;
    std::memset(header.seal, 0, sizeof header.seal);
    if (int r = WriteHeaderAt0(out, header))
        return r;

    SealChain seal(fileKey, iv.data(), cipher);
    if (withSeal && seal.AddHeader(header) != 0)
        return CRYPT_BOARD_ERROR;
    const std::uint64_t total = header.plainLength;
    // Declared after seal, so an early return destroys the pipeline before the chain it was given.
    SealPipeline sealing(seal, withSeal && SealThreadPays(cipher, total));
    ChainCipher data(cipher, fileKey, iv.data());

    // The chunks take turns in the parts of the work area: while the seal runs over
    // those before, the next is read and encrypted into the part the seal is done with.
    static_assert(kSealLag < CRYPT_WORK_CHUNKS);
    EarlyWriteback writeback(out, CRYPT_HEADER_SIZE);
    std::uint64_t done = 0;
    // With a plainLength of 0 the loop does not run and the file consists of the header alone.
    for (std::size_t turn = 0; done < total; turn = (turn + 1) % CRYPT_WORK_CHUNKS) {
        std::uint8_t *buffer = work + turn * CRYPT_CHUNK_SIZE;
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(CRYPT_CHUNK_SIZE, total - done));
        ssize_t got = dos::ReadFull(plain, buffer, want);
        if (got != static_cast<ssize_t>(want))
            return CRYPT_READ_ERROR;
        // Rounds up to whole blocks: 13 bytes give (13 + 7) / 8 * 8 = 16, with 3 zero bytes behind
        // them. The padded size never exceeds the chunk.
        std::size_t n = (want + kBlock - 1) / kBlock * kBlock;
        std::memset(buffer + want, 0, n - want);
        if (data.Run(CP_ENCRYPT, buffer, buffer, n / kBlock) != 0)
            return CRYPT_BOARD_ERROR;
        // Submitted after the encryption, because the seal covers the data as it stands in the
        // file. From here the buffer may only be read until its turn comes again.
        if (withSeal)
            sealing.Submit(buffer, n);
        if (dos::WriteAll(out, buffer, n) != 0)
            return CRYPT_WRITE_ERROR;
        writeback.Wrote(n);
        // Counts plain bytes without the padding, so done reaches total exactly and ends the loop.
        done += want;
        Report(progress, done, total);
    }
    if (!writeback.Finish())
        return CRYPT_WRITE_ERROR;
    if (!withSeal)
        return CRYPT_OK;
    // Wait comes before Finish: chunks still in the pipeline have to be in the chain before the
    // seal value is taken from it.
    if (sealing.Wait() != 0 || seal.Finish(header.seal) != 0)
        return CRYPT_BOARD_ERROR;
    return WriteHeaderAt0(out, header);
}

// One chunk of buffer is enough here, since each chunk is added to the chain before the next is
// read.
int VerifySeal(int enc, const CRYPTHEADER &header, const std::uint8_t *fileKey,
               const std::uint8_t *iv, std::uint16_t cipher, std::uint8_t *buffer,
               const CryptProgress &progress) {
    if (header.sealFlag == 0)
        return CRYPT_NO_SEAL;
    if (dos::Fs().Seek(enc, static_cast<off_t>(CRYPT_HEADER_SIZE), SEEK_SET) < 0)
        return CRYPT_READ_ERROR;
    SealChain seal(fileKey, iv, cipher);
    if (seal.AddHeader(header) != 0)
        return CRYPT_BOARD_ERROR;
    const std::uint64_t total = FileSize(enc);
    // The total is the size of the whole file, so the header counts as done from the start.
    std::uint64_t done = CRYPT_HEADER_SIZE;
    for (;;) {
        ssize_t got = dos::ReadFull(enc, buffer, CRYPT_CHUNK_SIZE);
        if (got < 0)
            return CRYPT_READ_ERROR;
        if (got == 0)
            break;
        if (seal.Add(buffer, static_cast<std::size_t>(got)) != 0)
            return CRYPT_BOARD_ERROR;
        done += static_cast<std::uint64_t>(got);
        Report(progress, done, total);
        // A short read means the end of the file. Data that fills its last chunk exactly ends
        // through the read of 0 bytes above.
        if (static_cast<std::size_t>(got) < CRYPT_CHUNK_SIZE)
            break;
    }
    std::uint8_t computed[8];
    if (seal.Finish(computed) != 0)
        return CRYPT_BOARD_ERROR;
    return CompareSeal(header, computed);
}

// Data that ends before plainLength is not an error here: the loop stops and fewer bytes are
// written. Comparing the seal is left to the caller.
int DecryptData(int enc, int out, std::uint32_t plainLength, const std::uint8_t *fileKey,
                const std::uint8_t *iv, std::uint16_t cipher, SealChain *seal, std::uint8_t *work,
                const CryptProgress &progress, bool toCaller) {
    if (dos::Fs().Seek(enc, static_cast<off_t>(CRYPT_HEADER_SIZE), SEEK_SET) < 0)
        return CRYPT_READ_ERROR;
    // The seal reads each chunk as it was read while the chunk is decrypted beside it
    // into the last part of the work area, and the next ones are read into the others.
    static_assert(kSealLag < CRYPT_WORK_CHUNKS - 1);
    std::uint8_t *const plain = work + (CRYPT_WORK_CHUNKS - 1) * CRYPT_CHUNK_SIZE;
    std::size_t turn = 0;
    std::optional<SealPipeline> sealing;
    if (seal)
        sealing.emplace(*seal, SealThreadPays(cipher, plainLength));
    ChainCipher data(cipher, fileKey, iv);
    EarlyWriteback writeback(out, 0, !toCaller);
    std::uint64_t remaining = plainLength;
    while (remaining > 0) {
        std::uint8_t *const in = work + turn * CRYPT_CHUNK_SIZE;
        turn = (turn + 1) % (CRYPT_WORK_CHUNKS - 1);
        ssize_t got = dos::ReadFull(enc, in, CRYPT_CHUNK_SIZE);
        if (got < 0)
            return CRYPT_READ_ERROR;
        // The seal gets all bytes read, including those of an incomplete last block that the
        // decryption below leaves out.
        if (sealing)
            sealing->Submit(in, static_cast<std::size_t>(got));
        std::size_t whole = static_cast<std::size_t>(got) / kBlock * kBlock;
        if (whole == 0)
            break;
        if (data.Run(CP_DECRYPT, in, plain, whole / kBlock) != 0)
            return CRYPT_BOARD_ERROR;
        // Cuts the padding off: for a plainLength of 13 the last 16 decrypted bytes are written as
        // 13.
        std::size_t w = static_cast<std::size_t>(std::min<std::uint64_t>(whole, remaining));
        if (dos::WriteAll(out, plain, w) != 0)
            return CRYPT_WRITE_ERROR;
        writeback.Wrote(w);
        remaining -= w;
        Report(progress, plainLength - remaining, plainLength);
        if (whole < CRYPT_CHUNK_SIZE)
            break;
    }
    if (!writeback.Finish())
        return CRYPT_WRITE_ERROR;
    // Only waits until the submitted chunks are in the chain; the caller still has to finish it.
    return sealing ? sealing->Wait() : CRYPT_OK;
}
