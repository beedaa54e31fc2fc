// Every operation holds SIGINT, SIGTERM, SIGHUP and SIGQUIT until the file is finished
// or its output removed, reaches the file system only through dos::Fs(), holds a lock
// on the file it processes, and leaves that file untouched on every path that does not
// end in its replacement (file_replace.h) giving 0.
#include "app/filecrypt/crypt_engine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_checks.h"
#include "app/filecrypt/file_replace.h"
#include "app/filecrypt/file_seal.h"
#include "app/filecrypt/output_file.h"
#include "platform/dos/attributes.h"
#include "platform/dos/extended_attributes.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
#include "platform/dos/signal_hold.h"
#include "shared/wipe.h"

namespace {

// One operation's hold on its file: the file open and locked, its status when it was
// opened (what the run read), and the new contents, with whether they are complete.
struct FileRun {
    std::string path;
    dos::ScopedFd input;
    struct stat read {};
    OutputFile output;
    bool outputDecrypted = false;
};

// What lives from one call to the next: the header record of the file in hand, the
// cipher selector, the initial value, the run a seal question keeps open (its file
// still locked, its output unnamed) and the progress function. Each thread has its own;
// a thread's state goes before the process's static objects, the file layer among them.
struct EngineState {
    CRYPTHEADER header;
    std::uint16_t cipher = 0;
    std::uint8_t iv[8] = {};
    std::unique_ptr<FileRun> question;
    CryptProgress progress;
};
thread_local EngineState gState;

// The work area of one operation; it held plain text and is wiped when freed.
struct BufferWipe {
    void operator()(std::uint8_t *p) const {
        SecureWipe(p, CRYPT_WORK_SIZE);
        delete[] p;
    }
};
using DataBuffer = std::unique_ptr<std::uint8_t[], BufferWipe>;
DataBuffer AllocateBuffer() {
    return DataBuffer(new (std::nothrow) std::uint8_t[CRYPT_WORK_SIZE]);
}

// The start of every operation but the seal question's finish: the working copy of the
// user's key, the cipher selector, no seal question open any more; then the checks of
// the file, which is opened without following a link or blocking, must still be a
// regular file with one link, and is locked (exclusive, or shared for a mere check)
// unless another run holds it. 0 or a result code.
int OpenFileRun(const std::string &path, const std::uint8_t *userKey, std::uint16_t cipher,
                int lock, SecretBytes<8> &key, FileRun &run) {
    std::memcpy(key.data(), userKey, key.size());
    gState.cipher = cipher;
    gState.question.reset();
    if (int r = CheckFileEligible(path))
        return r;
    dos::FileSystem &fs = dos::Fs();
    run.path = path;
    int fd = fs.Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0)
        return errno == ELOOP ? CRYPT_TEMP_NAME : CRYPT_READ_ERROR;
    run.input = dos::ScopedFd(fd);
    if (fs.Fstat(fd, &run.read) != 0)
        return CRYPT_READ_ERROR;
    if (!S_ISREG(run.read.st_mode) || run.read.st_nlink != 1)
        return CRYPT_TEMP_NAME;
    if (fs.Flock(fd, lock | LOCK_NB) != 0)
        return CRYPT_READ_ERROR;
    // The status as it stands under the lock is what the run reads.
    return fs.Fstat(fd, &run.read) == 0 ? CRYPT_OK : CRYPT_READ_ERROR;
}

// Room for the output, the output itself and the data buffer: 0, CRYPT_NO_SPACE,
// CRYPT_WRITE_ERROR or CRYPT_NO_MEMORY.
int StartOutput(FileRun &run, DataBuffer &buffer) {
    if (CheckFreeSpace(run.input.Get(), run.path) != 0)
        return CRYPT_NO_SPACE;
    if (int r = run.output.Create(run.path))
        return r;
    buffer = AllocateBuffer();
    return buffer ? CRYPT_OK : CRYPT_NO_MEMORY;
}

// The 7-byte probe of a file to encrypt: 0, CRYPT_BAD_HEADER, CRYPT_ENCRYPTED or
// CRYPT_READ_ERROR.
int ProbePlainFile(int fd, std::uint64_t length) {
    if (length <= CRYPT_PROBE_SIZE)
        return CRYPT_OK;
    std::uint8_t probe[CRYPT_PROBE_SIZE];
    ssize_t got = dos::ReadFull(fd, probe, sizeof probe);
    if (got < 0)
        return CRYPT_READ_ERROR;
    if (got != static_cast<ssize_t>(sizeof probe))
        return CRYPT_BAD_HEADER;
    if (dos::Fs().Seek(fd, 0, SEEK_SET) != 0)
        return CRYPT_READ_ERROR;
    return IsEncryptedFileStart(length, probe, sizeof probe) ? CRYPT_ENCRYPTED : CRYPT_OK;
}

// What an encryption checks of the open plain file of `length` bytes before it writes
// anything: not empty, a length the header's 32 bits can hold, not encrypted already.
int CheckPlainFile(int fd, std::uint64_t length) {
    if (length == 0)
        return CRYPT_EMPTY_FILE;
    if (length > UINT32_MAX)
        return CRYPT_TEMP_NAME;
    return ProbePlainFile(fd, length);
}

// Reads the header of a file to decrypt and settles its file key: 0,
// CRYPT_NOT_ENCRYPTED, CRYPT_BAD_HEADER, CRYPT_WRONG_KEY, CRYPT_READ_ERROR or
// CRYPT_BOARD_ERROR.
int ReadHeader(const FileRun &run, std::uint8_t *key) {
    CRYPTHEADER &header = gState.header;
    ResetHeader(header);
    const auto length = static_cast<std::uint64_t>(run.read.st_size);
    std::uint8_t head[CRYPT_HEADER_SIZE];
    std::size_t want =
        length < CRYPT_HEADER_SIZE ? static_cast<std::size_t>(length) : CRYPT_HEADER_SIZE;
    ssize_t got = dos::ReadFull(run.input.Get(), head, want);
    if (got < 0)
        return CRYPT_READ_ERROR;
    if (int r = ReadCryptHeaderBytes(head, static_cast<std::size_t>(got), length, header))
        return r;
    return AcceptCryptHeader(header, key, gState.cipher, gState.iv);
}

// A data part of exactly plainLength bytes rounded up to whole blocks: anything else is
// a cut or padded file, which is never taken for its plain contents.
bool DataPartFits(const CRYPTHEADER &header, const struct stat &st) {
    const std::uint64_t blocks = (std::uint64_t{header.plainLength} + 7) / 8;
    return static_cast<std::uint64_t>(st.st_size) == CRYPT_HEADER_SIZE + blocks * 8;
}

// Gives the finished output the owner, group, extended attributes, permission bits and
// times it is to keep, and puts it on the disk. 0 or CRYPT_WRITE_ERROR.
int FinishOutput(FileRun &run, mode_t mode) {
    dos::FileSystem &fs = dos::Fs();
    const int out = run.output.Fd();
    const struct stat &like = run.read;
    // Owner and group where this process may set them; a change of owner clears the
    // set-id bits, so the mode follows it. The mode comes after the access ACL, whose
    // mask it then sets.
    if ((like.st_uid != ::geteuid() || like.st_gid != ::getegid()) &&
        fs.Fchown(out, like.st_uid, like.st_gid) != 0)
        fs.Fchown(out, static_cast<uid_t>(-1), like.st_gid);
    if (dos::CopyExtendedAttributes(run.input.Get(), out) != 0)
        return CRYPT_WRITE_ERROR;
    if (fs.Fchmod(out, mode) != 0)
        return CRYPT_WRITE_ERROR;
    const struct timespec times[2] = {like.st_atim, like.st_mtim};
    if (fs.Futimens(out, times) != 0)
        return CRYPT_WRITE_ERROR;
    return fs.Fsync(out) == 0 ? CRYPT_OK : CRYPT_WRITE_ERROR;
}

// The mode a decrypted file gets: the saved attributes, or else those the encrypted
// file has now.
mode_t DecryptedMode(const CRYPTHEADER &header, const struct stat &enc) {
    if (header.attrMarker == CRYPT_FLAG_SET)
        return dos::ModeForAttributes(enc.st_mode, header.attributes);
    return enc.st_mode & 07777;
}

// Where a finished output goes: under the file's name at once (stage null), or into
// *stage, for the caller to replace the file together with others of its folder.
using Stage = std::optional<Replacement>;

int Replace(FileRun &run, bool wipeOld, Stage *stage) {
    if (!stage)
        return ReplaceWithOutput(run.path, run.input.Get(), run.read, run.output, wipeOld);
    stage->emplace();
    (*stage)->path = std::move(run.path);
    (*stage)->input = std::move(run.input);
    (*stage)->read = run.read;
    (*stage)->output = std::move(run.output);
    (*stage)->wipeOld = wipeOld;
    return CRYPT_OK;
}

// The end of every decryption once the output holds the plain text: the file must
// still be as it was read; then the output is finished and put under the file's name.
int ReplaceWithDecrypted(FileRun &run, bool wipeOld, Stage *stage) {
    if (!StillAsRead(run.input.Get(), run.read))
        return CRYPT_READ_ERROR;
    if (int r = FinishOutput(run, DecryptedMode(gState.header, run.read)))
        return r;
    return Replace(run, wipeOld, stage);
}

// Decrypts the data part into the output, checking the seal on the way when one is
// given; an output made under a seal that does not match is kept for the question.
int DecryptIntoOutput(FileRun &run, const std::uint8_t *fileKey, SealChain *seal,
                      std::uint8_t *buffer) {
    const CRYPTHEADER &h = gState.header;
    if (!DataPartFits(h, run.read))
        return CRYPT_BAD_HEADER;
    if (int r = DecryptData(run.input.Get(), run.output.Fd(), h.plainLength, fileKey, gState.iv,
                            gState.cipher, seal, buffer, gState.progress))
        return r;
    run.outputDecrypted = true;
    if (!seal)
        return CRYPT_OK;
    std::uint8_t computed[8];
    if (seal->Finish(computed) != 0)
        return CRYPT_BOARD_ERROR;
    return CompareSeal(h, computed);
}

// A sealed decryption: the seal is checked in the same pass that decrypts, and the
// output replaces the file only when it matches. A data part that does not fit the
// header is not decrypted at all; its seal alone is checked, in a pass of its own.
int DecryptSealed(std::unique_ptr<FileRun> &run, const std::uint8_t *fileKey, std::uint8_t *buffer,
                  Stage *stage) {
    const CRYPTHEADER &h = gState.header;
    int r;
    if (h.sealFlag == 0) {
        r = CRYPT_NO_SEAL;
    } else if (!DataPartFits(h, run->read)) {
        r = VerifySeal(run->input.Get(), h, fileKey, gState.iv, gState.cipher, buffer,
                       gState.progress);
        if (r == CRYPT_OK)
            return CRYPT_BAD_HEADER;
    } else {
        SealChain seal(fileKey, gState.iv, gState.cipher);
        r = seal.AddHeader(h);
        if (r == CRYPT_OK)
            r = DecryptIntoOutput(*run, fileKey, &seal, buffer);
        if (r == CRYPT_OK)
            return ReplaceWithDecrypted(*run, false, stage);
    }
    if (r == CRYPT_SEAL_MISMATCH || r == CRYPT_NO_SEAL)
        gState.question = std::move(run);
    return r;
}

int Encrypt(const std::string &path, const std::uint8_t *userKey, bool withSeal,
            std::uint16_t cipher, Stage *stage) {
    const ScopedSoftKeyForget forget;
    dos::SignalHold hold;
    SecretBytes<8> key;
    FileRun run;
    if (int r = OpenFileRun(path, userKey, cipher, LOCK_EX, key, run))
        return r;
    if (PrepareHeader(gState.header, key.data(), cipher) != 0)
        return CRYPT_BOARD_ERROR;
    const auto length = static_cast<std::uint64_t>(run.read.st_size);
    if (int r = CheckPlainFile(run.input.Get(), length))
        return r;
    DataBuffer buffer;
    if (int r = StartOutput(run, buffer))
        return r;

    const std::uint8_t attributes = dos::AttributesOf(run.read, path);
    DescribePlainFile(gState.header, static_cast<std::uint32_t>(length), attributes);
    int r = EncryptData(run.input.Get(), run.output.Fd(), gState.header, key.data(), cipher,
                        withSeal, buffer.get(), gState.progress);
    if (r == CRYPT_OK && !StillAsRead(run.input.Get(), run.read))
        r = CRYPT_READ_ERROR;
    if (r == CRYPT_OK)
        r = FinishOutput(run,
                         dos::ModeForAttributes(run.read.st_mode, attributes | dos::ATTR_READONLY));
    if (r != CRYPT_OK)
        return r;
    return Replace(run, true, stage);
}

int Decrypt(const std::string &path, const std::uint8_t *userKey, bool checkSeal,
            std::uint16_t cipher, Stage *stage) {
    const ScopedSoftKeyForget forget;
    dos::SignalHold hold;
    SecretBytes<8> key;
    auto run = std::make_unique<FileRun>();
    if (int r = OpenFileRun(path, userKey, cipher, LOCK_EX, key, *run))
        return r;
    if (int r = ReadHeader(*run, key.data()))
        return r;
    DataBuffer buffer;
    if (int r = StartOutput(*run, buffer))
        return r;

    if (checkSeal && gState.header.version >= 1)
        return DecryptSealed(run, key.data(), buffer.get(), stage);
    int r = DecryptIntoOutput(*run, key.data(), nullptr, buffer.get());
    if (r == CRYPT_OK)
        r = ReplaceWithDecrypted(*run, false, stage);
    return r == CRYPT_OK && checkSeal ? CRYPT_OLD_VERSION : r;
}

} // namespace

void SetCryptProgress(CryptProgress progress) {
    gState.progress = std::move(progress);
}

int EncryptOneFile(const std::string &path, const std::uint8_t *userKey, bool withSeal,
                   std::uint16_t cipher) {
    return Encrypt(path, userKey, withSeal, cipher, nullptr);
}

int DecryptOneFile(const std::string &path, const std::uint8_t *userKey, bool checkSeal,
                   std::uint16_t cipher) {
    return Decrypt(path, userKey, checkSeal, cipher, nullptr);
}

int EncryptOneFileStaged(const std::string &path, const std::uint8_t *userKey, bool withSeal,
                         std::uint16_t cipher, std::optional<Replacement> &staged) {
    staged.reset();
    return Encrypt(path, userKey, withSeal, cipher, &staged);
}

int DecryptOneFileStaged(const std::string &path, const std::uint8_t *userKey, bool checkSeal,
                         std::uint16_t cipher, std::optional<Replacement> &staged) {
    staged.reset();
    return Decrypt(path, userKey, checkSeal, cipher, &staged);
}

int DecryptOneFileTo(const std::string &path, const std::uint8_t *userKey, bool checkSeal,
                     std::uint16_t cipher, int out) {
    const ScopedSoftKeyForget forget;
    SecretBytes<8> key;
    FileRun run;
    if (int r = OpenFileRun(path, userKey, cipher, LOCK_SH, key, run))
        return r;
    if (int r = ReadHeader(run, key.data()))
        return r;
    DataBuffer buffer = AllocateBuffer();
    if (!buffer)
        return CRYPT_NO_MEMORY;
    int outcome = CRYPT_OK;
    if (checkSeal && gState.header.version >= 1) {
        if (int r = VerifySeal(run.input.Get(), gState.header, key.data(), gState.iv, cipher,
                               buffer.get(), gState.progress))
            return r;
    } else if (checkSeal) {
        outcome = CRYPT_OLD_VERSION;
    }
    if (!DataPartFits(gState.header, run.read))
        return CRYPT_BAD_HEADER;
    if (!StillAsRead(run.input.Get(), run.read))
        return CRYPT_READ_ERROR;
    int r = DecryptData(run.input.Get(), out, gState.header.plainLength, key.data(), gState.iv,
                        cipher, nullptr, buffer.get(), gState.progress, true);
    if (r == CRYPT_OK && !StillAsRead(run.input.Get(), run.read))
        r = CRYPT_READ_ERROR;
    return r != CRYPT_OK ? r : outcome;
}

int CheckOneFile(const std::string &path, const std::uint8_t *userKey, bool forDecrypt,
                 std::uint16_t cipher) {
    const ScopedSoftKeyForget forget;
    SecretBytes<8> key;
    FileRun run;
    if (int r = OpenFileRun(path, userKey, cipher, LOCK_SH, key, run))
        return r;
    if (!forDecrypt)
        return CheckPlainFile(run.input.Get(), static_cast<std::uint64_t>(run.read.st_size));
    return ReadHeader(run, key.data());
}

int FinishSealQuestion(const std::string &path, const std::uint8_t *userKey, bool decryptAnyway) {
    const ScopedSoftKeyForget forget;
    dos::SignalHold hold;
    std::unique_ptr<FileRun> run = std::move(gState.question);
    if (!run || run->path != path)
        return CRYPT_READ_ERROR;
    if (!decryptAnyway)
        return CRYPT_OK;
    if (!StillAsRead(run->input.Get(), run->read))
        return CRYPT_READ_ERROR;

    DataBuffer buffer = AllocateBuffer();
    if (!buffer)
        return CRYPT_NO_MEMORY;
    // The file key is settled again from the stored key check, exactly as the
    // decryption that asked the question settled it.
    SecretBytes<8> key;
    std::memcpy(key.data(), userKey, key.size());
    int r = SettleFileKey(gState.header, key.data(), gState.cipher);
    if (r != CRYPT_OK)
        return r == CRYPT_BOARD_ERROR ? r : CRYPT_READ_ERROR;
    // The output already made under the seal that did not match is used as it stands.
    if (!run->outputDecrypted &&
        (r = DecryptIntoOutput(*run, key.data(), nullptr, buffer.get())) != CRYPT_OK)
        return r;
    return ReplaceWithDecrypted(*run, true, nullptr);
}
