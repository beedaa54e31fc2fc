// Every operation holds SIGINT, SIGTERM and SIGHUP until the file is finished or its
// temporary file removed, reaches the file system only through dos::Fs(), and leaves
// the file it was given untouched on every path that does not end in
// ReplaceWithOutput returning 0.
#include "app/filecrypt/crypt_engine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "app/cipher/cipher_select.h"
#include "app/cipher/keycheck.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/cryptheader.h"
#include "app/filecrypt/file_checks.h"
#include "app/filecrypt/file_replace.h"
#include "app/filecrypt/temp_names.h"
#include "platform/dos/attributes.h"
#include "platform/dos/file_io.h"
#include "platform/dos/file_system.h"
#include "platform/dos/signal_hold.h"
#include "shared/wipe.h"

namespace {

// What lives from one call to the next: the header record of the file in hand, the
// cipher selector, the temp-name number, and what a seal question must find again.
struct EngineState {
    CRYPTHEADER header;
    std::uint16_t cipher = 0;
    std::uint8_t tempNumber = 0;
    std::uint8_t iv[8] = {};
    bool waiting = false; // DecryptOneFile left a seal question open
    std::string waitingPath;
    struct stat waitingFile {};
};
EngineState gState;
CryptProgress gProgress;

// The 32 KB data buffer of one operation; it held plain text and is wiped when freed.
struct BufferWipe {
    void operator()(std::uint8_t *p) const {
        SecureWipe(p, CRYPT_CHUNK_SIZE);
        delete[] p;
    }
};
using DataBuffer = std::unique_ptr<std::uint8_t[], BufferWipe>;
DataBuffer AllocateBuffer() {
    return DataBuffer(new (std::nothrow) std::uint8_t[CRYPT_CHUNK_SIZE]);
}

// The start of every operation but the seal question's finish: the working copy of the
// user's key, the cipher selector, and no seal question open any more.
void StartOperation(const std::uint8_t *userKey, std::uint16_t cipher, SecretBytes<8> &key) {
    std::memcpy(key.data(), userKey, key.size());
    gState.cipher = cipher;
    gState.waiting = false;
}

// Opens the file to process without following a link or blocking, and makes sure it is
// still a regular file with one link. 0, CRYPT_TEMP_NAME or CRYPT_READ_ERROR.
int OpenInput(const std::string &path, dos::ScopedFd &file, struct stat &st) {
    int fd = dos::Fs().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0)
        return errno == ELOOP ? CRYPT_TEMP_NAME : CRYPT_READ_ERROR;
    file = dos::ScopedFd(fd);
    if (dos::Fs().Fstat(fd, &st) != 0)
        return CRYPT_READ_ERROR;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
        return CRYPT_TEMP_NAME;
    return CRYPT_OK;
}

int CreateOutput(const std::string &name, dos::ScopedFd &out) {
    int fd =
        dos::Fs().Open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return CRYPT_WRITE_ERROR;
    out = dos::ScopedFd(fd);
    return CRYPT_OK;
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

// Reads the header of a file to decrypt into header: 0, CRYPT_NOT_ENCRYPTED,
// CRYPT_BAD_HEADER or CRYPT_READ_ERROR.
int ReadHeader(int fd, std::uint64_t length, CRYPTHEADER &header) {
    std::uint8_t head[CRYPT_HEADER_SIZE];
    std::size_t want =
        length < CRYPT_HEADER_SIZE ? static_cast<std::size_t>(length) : CRYPT_HEADER_SIZE;
    ssize_t got = dos::ReadFull(fd, head, want);
    if (got < 0)
        return CRYPT_READ_ERROR;
    return ReadCryptHeaderBytes(head, static_cast<std::size_t>(got), length, header);
}

// Gives the finished output the owner, group, permission bits and times it is to keep,
// and puts it on the disk. 0 or CRYPT_WRITE_ERROR.
int FinishOutput(dos::ScopedFd &out, const struct stat &like, mode_t mode) {
    dos::FileSystem &fs = dos::Fs();
    // Owner and group where this process may set them; a change of owner clears the
    // set-id bits, so the mode follows it.
    if ((like.st_uid != ::geteuid() || like.st_gid != ::getegid()) &&
        fs.Fchown(out.Get(), like.st_uid, like.st_gid) != 0)
        fs.Fchown(out.Get(), static_cast<uid_t>(-1), like.st_gid);
    if (fs.Fchmod(out.Get(), mode) != 0)
        return CRYPT_WRITE_ERROR;
    const struct timespec times[2] = {like.st_atim, like.st_mtim};
    if (fs.Futimens(out.Get(), times) != 0)
        return CRYPT_WRITE_ERROR;
    if (fs.Fsync(out.Get()) != 0)
        return CRYPT_WRITE_ERROR;
    return out.Close() == 0 ? CRYPT_OK : CRYPT_WRITE_ERROR;
}

// True when the open file still has the length and time it had when it was opened,
// so that what was read is the whole file.
bool Unchanged(int fd, const struct stat &before) {
    struct stat now;
    return dos::Fs().Fstat(fd, &now) == 0 && now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

// Removes whatever stands under the two temporary names; failures do not matter.
TempNames ClearTempNames(const std::string &path) {
    gState.tempNumber = ChooseTempNumber(path);
    TempNames names = MakeTempNames(path, gState.tempNumber);
    dos::Fs().Unlink(names.output.c_str());
    dos::Fs().Unlink(names.setAside.c_str());
    return names;
}

// The mode a decrypted file gets: the saved attributes, or else those the encrypted
// file has now.
mode_t DecryptedMode(const CRYPTHEADER &header, const struct stat &enc) {
    if (header.attrMarker == CRYPT_FLAG_SET)
        return dos::ModeForAttributes(enc.st_mode, header.attributes);
    return enc.st_mode & 07777;
}

// Takes the read-only attribute off the encrypted file, as a seal question leaves it.
void ClearReadOnly(int fd, const struct stat &st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        dos::Fs().Fchmod(fd, dos::ModeForAttributes(st.st_mode, 0));
}

// The data part and everything after it, common to DecryptOneFile and FinishSealQuestion:
// decrypt into out, finish it, and put it under the file's name.
int DecryptAndReplace(const std::string &path, const TempNames &names, dos::ScopedFd &enc,
                      const struct stat &st, dos::ScopedFd &out, const std::uint8_t *fileKey,
                      std::uint8_t *buffer, bool wipeOld) {
    const CRYPTHEADER &h = gState.header;
    int r = DecryptData(enc.Get(), out.Get(), h.plainLength, fileKey, gState.iv, gState.cipher,
                        buffer, gProgress);
    if (r == CRYPT_OK && !Unchanged(enc.Get(), st))
        r = CRYPT_READ_ERROR;
    if (r == CRYPT_OK)
        r = FinishOutput(out, st, DecryptedMode(h, st));
    if (r != CRYPT_OK) {
        out.Close();
        dos::Fs().Unlink(names.output.c_str());
        return r;
    }
    return ReplaceWithOutput(path, names, enc.Get(), wipeOld);
}

} // namespace

void SetCryptProgress(CryptProgress progress) {
    gProgress = std::move(progress);
}

int EncryptOneFile(const std::string &path, const std::uint8_t *userKey, bool withSeal,
                   std::uint16_t cipher) {
    const ScopedSoftKeyForget forget;
    dos::SignalHold hold;
    SecretBytes<8> key;
    StartOperation(userKey, cipher, key);
    if (int r = CheckFileEligible(path))
        return r;
    TempNames names = ClearTempNames(path);
    if (PrepareHeader(gState.header, key.data(), cipher) != 0)
        return CRYPT_BOARD_ERROR;

    dos::ScopedFd plain;
    struct stat st;
    if (int r = OpenInput(path, plain, st))
        return r;
    auto length = static_cast<std::uint64_t>(st.st_size);
    if (int r = CheckPlainFile(plain.Get(), length))
        return r;
    if (CheckFreeSpace(plain.Get(), path) != 0)
        return CRYPT_NO_SPACE;

    dos::ScopedFd out;
    if (int r = CreateOutput(names.output, out))
        return r;
    DataBuffer buffer = AllocateBuffer();
    int r = buffer ? CRYPT_OK : CRYPT_NO_MEMORY;
    const std::uint8_t attributes = dos::AttributesOf(st, path);
    DescribePlainFile(gState.header, static_cast<std::uint32_t>(length), attributes);
    if (r == CRYPT_OK)
        r = EncryptData(plain.Get(), out.Get(), gState.header, key.data(), cipher, withSeal,
                        buffer.get(), gProgress);
    if (r == CRYPT_OK && !Unchanged(plain.Get(), st))
        r = CRYPT_READ_ERROR;
    if (r == CRYPT_OK)
        r = FinishOutput(out, st,
                         dos::ModeForAttributes(st.st_mode, attributes | dos::ATTR_READONLY));
    if (r != CRYPT_OK) {
        out.Close();
        dos::Fs().Unlink(names.output.c_str());
        return r;
    }
    return ReplaceWithOutput(path, names, plain.Get(), true);
}

int DecryptOneFile(const std::string &path, const std::uint8_t *userKey, bool checkSeal,
                   std::uint16_t cipher) {
    const ScopedSoftKeyForget forget;
    dos::SignalHold hold;
    SecretBytes<8> key;
    StartOperation(userKey, cipher, key);
    int outcome = CRYPT_OK;
    if (int r = CheckFileEligible(path))
        return r;
    TempNames names = ClearTempNames(path);
    ResetHeader(gState.header);

    dos::ScopedFd enc;
    struct stat st;
    if (int r = OpenInput(path, enc, st))
        return r;
    if (int r = ReadHeader(enc.Get(), static_cast<std::uint64_t>(st.st_size), gState.header))
        return r;
    if (int r = AcceptCryptHeader(gState.header, key.data(), cipher, gState.iv))
        return r;
    if (CheckFreeSpace(enc.Get(), path) != 0)
        return CRYPT_NO_SPACE;

    dos::ScopedFd out;
    if (int r = CreateOutput(names.output, out))
        return r;
    DataBuffer buffer = AllocateBuffer();
    if (!buffer) {
        out.Close();
        dos::Fs().Unlink(names.output.c_str());
        return CRYPT_NO_MEMORY;
    }
    if (checkSeal) {
        if (gState.header.version >= 1) {
            int r = VerifySeal(enc.Get(), gState.header, key.data(), gState.iv, cipher,
                               buffer.get(), gProgress);
            if (r != CRYPT_OK) {
                ClearReadOnly(enc.Get(), st);
                out.Close();
                if (r == CRYPT_SEAL_MISMATCH || r == CRYPT_NO_SEAL) {
                    gState.waiting = true;
                    gState.waitingPath = path;
                    gState.waitingFile = st;
                } else {
                    dos::Fs().Unlink(names.output.c_str());
                }
                return r;
            }
        } else {
            outcome = CRYPT_OLD_VERSION;
        }
    }
    int r = DecryptAndReplace(path, names, enc, st, out, key.data(), buffer.get(), false);
    return r != CRYPT_OK ? r : outcome;
}

int CheckOneFile(const std::string &path, const std::uint8_t *userKey, bool forDecrypt,
                 std::uint16_t cipher) {
    const ScopedSoftKeyForget forget;
    SecretBytes<8> key;
    StartOperation(userKey, cipher, key);
    if (int r = CheckFileEligible(path))
        return r;
    dos::ScopedFd file;
    struct stat st;
    if (int r = OpenInput(path, file, st))
        return r;
    auto length = static_cast<std::uint64_t>(st.st_size);
    if (!forDecrypt)
        return CheckPlainFile(file.Get(), length);
    ResetHeader(gState.header);
    if (int r = ReadHeader(file.Get(), length, gState.header))
        return r;
    return AcceptCryptHeader(gState.header, key.data(), cipher, gState.iv);
}

int FinishSealQuestion(const std::string &path, const std::uint8_t *userKey, bool decryptAnyway) {
    const ScopedSoftKeyForget forget;
    dos::SignalHold hold;
    if (!gState.waiting || gState.waitingPath != path)
        return CRYPT_READ_ERROR;
    gState.waiting = false;
    TempNames names = MakeTempNames(path, gState.tempNumber);
    if (!decryptAnyway) {
        dos::Fs().Unlink(names.output.c_str());
        return CRYPT_OK;
    }

    dos::ScopedFd enc;
    struct stat st;
    if (OpenInput(path, enc, st) != CRYPT_OK)
        return CRYPT_READ_ERROR;
    // The file must be the one the question was about, as it was then.
    const struct stat &asked = gState.waitingFile;
    if (st.st_dev != asked.st_dev || st.st_ino != asked.st_ino || st.st_size != asked.st_size ||
        st.st_mtim.tv_sec != asked.st_mtim.tv_sec || st.st_mtim.tv_nsec != asked.st_mtim.tv_nsec)
        return CRYPT_READ_ERROR;
    // Emptied only once it is known to be a plain file of its own.
    int fd = dos::Fs().Open(names.output.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0)
        return CRYPT_WRITE_ERROR;
    dos::ScopedFd out(fd);
    struct stat outSt;
    if (dos::Fs().Fstat(fd, &outSt) != 0 || !S_ISREG(outSt.st_mode) || outSt.st_nlink != 1 ||
        dos::Fs().Ftruncate(fd, 0) != 0)
        return CRYPT_WRITE_ERROR;

    DataBuffer buffer = AllocateBuffer();
    int r = buffer ? CRYPT_OK : CRYPT_NO_MEMORY;
    // The file key is settled again from the stored key check, exactly as the
    // decryption that asked the question settled it.
    SecretBytes<8> key;
    std::memcpy(key.data(), userKey, key.size());
    if (r == CRYPT_OK) {
        r = SettleFileKey(gState.header, key.data(), gState.cipher);
        if (r != CRYPT_OK && r != CRYPT_BOARD_ERROR)
            r = CRYPT_READ_ERROR;
    }
    if (r != CRYPT_OK) {
        out.Close();
        dos::Fs().Unlink(names.output.c_str());
        return r;
    }
    return DecryptAndReplace(path, names, enc, st, out, key.data(), buffer.get(), true);
}
