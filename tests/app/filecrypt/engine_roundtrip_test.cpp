/*
 * Runs the engine's encrypt, decrypt and check calls on real files in a temporary directory and
 * compares result codes, bytes, modes, times and the names left behind. A test puts a file at the
 * fixture's path with MakeFile, runs an operation and reads the outcome back through StateOf,
 * ReadFile and NamesIn. DecryptOneFile with the seal asked for can stop with CRYPT_NO_SEAL or
 * CRYPT_SEAL_MISMATCH. The file then keeps its contents and a question stays open in the engine
 * until FinishSealQuestion puts the output in place (true) or drops it (false).
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "platform/dos/fault_file_system.h"
#include "platform/dos/file_io.h"
#include "tests/app/filecrypt/engine_fixture.h"
#include "tests/app/filecrypt/engine_reference.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace {

using namespace engine_test;

// The flag is used twice: it chooses a seal when encrypting and asks for the seal check when
// decrypting, so an unsealed file is not asked for a seal it lacks.
struct RoundTrip : EngineFixture, ::testing::WithParamInterface<std::tuple<std::size_t, bool>> {};

TEST_P(RoundTrip, EncryptsToTheFormatAndDecryptsBack) {
    const auto [length, sealed] = GetParam();
    const std::string plain = Pattern(length, static_cast<unsigned>(length));
    MakeFile(plain, 0640);
    const FileState before = StateOf(path);

    ASSERT_EQ(EncryptOneFile(path, kKey, sealed, CIPHER_SOFTWARE), CRYPT_OK);
    const FileState encrypted = StateOf(path);
    // A 64-byte header, then the data padded to whole 8-byte blocks: 8 bytes give 72, 9 bytes give
    // 80.
    EXPECT_EQ(encrypted.bytes.size(), 64 + (length + 7) / 8 * 8);
    // An encrypted file loses its write bits, so 0640 becomes 0440.
    EXPECT_EQ(encrypted.mode, 0440u);
    EXPECT_TRUE(encrypted.mtime.tv_sec == before.mtime.tv_sec &&
                encrypted.mtime.tv_nsec == before.mtime.tv_nsec);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    ExpectReferenceFile(encrypted.bytes, plain, sealed, 0x20);

    // With true the check asks whether the file can be decrypted. It passes in the unsealed runs
    // too, so a missing seal is no failure here.
    EXPECT_EQ(CheckOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    ASSERT_EQ(DecryptOneFile(path, kKey, sealed, CIPHER_SOFTWARE), CRYPT_OK);
    // umask can be read only by setting it, so it is set to 0 and put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    FileState expected = before;
    // Decrypting gives back the write bits the umask allows, not the recorded old mode. With umask
    // 022 that is 0440 | 0200 = 0640, with 002 it would be 0660.
    expected.mode = 0440 | (0222 & ~mask);
    EXPECT_TRUE(StateOf(path) == expected);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

// Lengths just below, at and above the 8-byte cipher block and multiples of 32768, where padding
// or a buffer boundary could go wrong. 163847 is 5 * 32768 + 7, so its last block is one byte
// short. With both flags this makes 30 runs.
INSTANTIATE_TEST_SUITE_P(Lengths, RoundTrip,
                         ::testing::Combine(::testing::Values(1, 7, 8, 9, 32767, 32768, 32769,
                                                              65535, 65536, 65537, 131071, 131072,
                                                              131073, 163847, 3 * 1024 * 1024 + 5),
                                            ::testing::Bool()));

using Engine = EngineFixture;

// The read-only state has to travel in the header, because every encrypted file is without write
// bits and its mode cannot tell the two cases apart. Bit 0x01 of the attribute byte carries it:
// 0x21 here against 0x20 for a writable file.
TEST_F(Engine, AReadOnlyFileComesBackReadOnly) {
    MakeFile("read only", 0400);
    ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(static_cast<std::uint8_t>(ReadFile(path)[fixture::kAttributes]), 0x21);
    ASSERT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    // Unlike in the round trip above, no write bit is added, since the header says the file was
    // read-only.
    EXPECT_EQ(StateOf(path).mode, 0400u);
    EXPECT_EQ(ReadFile(path), "read only");
}

// Each operation puts a new file under the old name, so owner and group must be carried over
// explicitly or they would become those of the running process.
TEST_F(Engine, AFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    MakeFile("owned by somebody else", 0640);
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    // Encrypting has to come first, as the second pass decrypts what the first one left.
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "encrypted" : "decrypted");
        ASSERT_EQ(encrypt ? EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE)
                          : DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE),
                  CRYPT_OK);
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
    EXPECT_EQ(ReadFile(path), "owned by somebody else");
}

// A leading dot counts as hidden and is recorded as bit 0x02, which gives 0x22 together with 0x20.
TEST_F(Engine, AHiddenFileRecordsItsAttributes) {
    // path is changed before MakeFile, which writes to whatever path names at that moment.
    path = dir / ".hidden.txt";
    MakeFile("hidden");
    ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(static_cast<std::uint8_t>(ReadFile(path)[fixture::kAttributes]), 0x22);
    ASSERT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), "hidden");
}

// Every refusal must come before the file is touched, so the state taken before each group of
// calls is compared afterwards, not just the contents.
TEST_F(Engine, RefusesTheWrongKindOfFileAndChangesNothing) {
    MakeFile("plain text");
    const FileState plain = StateOf(path);
    EXPECT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_NOT_ENCRYPTED);
    EXPECT_EQ(CheckOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_NOT_ENCRYPTED);
    EXPECT_TRUE(StateOf(path) == plain);
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    const FileState encrypted = StateOf(path);
    EXPECT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_ENCRYPTED);
    // With false the check asks whether the file can be encrypted, hence the same code as
    // EncryptOneFile gives above.
    EXPECT_EQ(CheckOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_ENCRYPTED);
    // The file is sealed and intact, so the wrong key is reported as such and not as a seal
    // mismatch.
    EXPECT_EQ(DecryptOneFile(path, kOtherKey, true, CIPHER_SOFTWARE), CRYPT_WRONG_KEY);
    EXPECT_EQ(CheckOneFile(path, kOtherKey, true, CIPHER_SOFTWARE), CRYPT_WRONG_KEY);
    EXPECT_TRUE(StateOf(path) == encrypted);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

// Files that stand under the temporary names before a run belong to somebody else: they
// stay as they are whatever the outcome, and the run takes other numbers.
TEST_F(Engine, FilesUnderTheTemporaryNamesStayWhateverTheOutcome) {
    // The low byte of the process id is the first number tried for a temporary name. The cast on
    // the second name makes it wrap: number FF is followed by 00, giving BRIEF.$FF and BRIEF.$00.
    const std::uint8_t number = static_cast<std::uint8_t>(::getpid() & 0xFF);
    char out[16], aside[16];
    std::snprintf(out, sizeof out, "BRIEF.$%02X", number);
    std::snprintf(aside, sizeof aside, "BRIEF.$%02X", static_cast<std::uint8_t>(number + 1));
    WriteFile(dir / out, "stale");
    WriteFile(dir / aside, "stale too");
    const std::set<std::string> all = {"BRIEF.TXT", out, aside};
    // run is called only after the loop has written contents to path; the lambdas capture by
    // reference and so see the file of their own case.
    struct Case {
        const char *what;
        const char *contents;
        std::function<int()> run;
        int code;
    };
    const Case cases[] = {
        {"encrypt empty", "", [&] { return EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE); },
         CRYPT_EMPTY_FILE},
        {"decrypt empty", "", [&] { return DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE); },
         CRYPT_EMPTY_FILE},
        {"check for encrypt", "plain",
         [&] { return CheckOneFile(path, kKey, false, CIPHER_SOFTWARE); }, CRYPT_OK},
        {"check for decrypt", "plain",
         [&] { return CheckOneFile(path, kKey, true, CIPHER_SOFTWARE); }, CRYPT_NOT_ENCRYPTED},
        {"decrypt a plain file", "plain",
         [&] { return DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE); }, CRYPT_NOT_ENCRYPTED},
        {"encrypt and decrypt", "plain",
         [&] {
             // Between the two halves only the three known names may exist. A leftover temporary
             // file gives -1, so the case fails even if decrypting would later remove it.
             int r = EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE);
             if (r == CRYPT_OK && NamesIn(dir.Path()) != all)
                 return -1;
             return r == CRYPT_OK ? DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE) : r;
         },
         CRYPT_OK},
    };
    // Each case ends with its starting contents, also the one that encrypts and decrypts, so one
    // contents check serves them all.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MakeFile(c.contents);
        EXPECT_EQ(c.run(), c.code);
        EXPECT_EQ(ReadFile(path), c.contents);
        EXPECT_EQ(NamesIn(dir.Path()), all);
        EXPECT_EQ(ReadFile(dir / out), "stale");
        EXPECT_EQ(ReadFile(dir / aside), "stale too");
    }
}

// Here the first temporary name the engine would try is the input itself. Taking it for output
// would destroy the source, so another number has to be used.
TEST_F(Engine, AFileNamedLikeItsOwnTemporaryFileIsKept) {
    char name[16];
    std::snprintf(name, sizeof name, "BRIEF.$%02X", static_cast<std::uint8_t>(::getpid() & 0xFF));
    path = dir / name;
    MakeFile("named like a temporary file");
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), "named like a temporary file");
    // One name left means that neither the output nor the file set aside stayed behind.
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{name});
}

// Empty files are refused in both directions before any question of format or key comes up.
TEST_F(Engine, RefusedNamesAndEmptyFiles) {
    MakeFile("");
    EXPECT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_EMPTY_FILE);
    EXPECT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_EMPTY_FILE);
    WriteFile(dir / "autoexec.bat", "@echo off");
    // The excluded names are matched without regard to case, as the lower-case file shows.
    EXPECT_EQ(EncryptOneFile(dir / "autoexec.bat", kKey, false, CIPHER_SOFTWARE), CRYPT_EXCLUDED);
    WriteFile(dir / "A.TMP", "x");
    EXPECT_EQ(CheckOneFile(dir / "A.TMP", kKey, false, CIPHER_SOFTWARE), CRYPT_TEMP_NAME);
    ::symlink("BRIEF.TXT", (dir / "link").c_str());
    // A symbolic link is refused although its name looks ordinary and its target is an empty file:
    // CRYPT_TEMP_NAME wins over CRYPT_EMPTY_FILE, so the target is not what is judged.
    EXPECT_EQ(EncryptOneFile(dir / "link", kKey, false, CIPHER_SOFTWARE), CRYPT_TEMP_NAME);
    EXPECT_EQ(ReadFile(path), "");
}

// Files of the older versions, built from the format's definition.
struct OlderVersion : EngineFixture {
    // Versions 0 and 1 use the user's key directly as the file key; the key variant starts at
    // version 2. The recipe's key is replaced by kKey so that the engine calls can open the file,
    // and mode 0444 matches the write-protected state of encrypted files.
    void MakeVersion(std::uint8_t version, bool sealed) {
        fixture::FileRecipe recipe;
        recipe.version = version;
        recipe.sealed = sealed;
        recipe.plain = Bytes("written by an earlier version");
        std::memcpy(recipe.userKey.data(), kKey, 8);
        std::vector<std::uint8_t> file = fixture::BuildFile(recipe);
        MakeFile(std::string(file.begin(), file.end()), 0444);
    }
};

// CRYPT_OLD_VERSION is a report, not a refusal: the plain text is already in place and no
// FinishSealQuestion call follows.
TEST_F(OlderVersion, VersionZeroDecryptsButReportsThatItCannotCarryASeal) {
    MakeVersion(0, false);
    EXPECT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OLD_VERSION);
    EXPECT_EQ(ReadFile(path), "written by an earlier version");
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

// The same file gives a question or plain success depending only on whether the seal is asked for.
// Until the question is answered with true the file stays encrypted.
TEST_F(OlderVersion, VersionOneWithoutSealAsksTheSealQuestion) {
    MakeVersion(1, false);
    EXPECT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_NO_SEAL);
    EXPECT_EQ(FinishSealQuestion(path, kKey, true), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), "written by an earlier version");
    // The first decryption replaced the file, so it is built again for the second one.
    MakeVersion(1, false);
    EXPECT_EQ(DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), "written by an earlier version");
}

// With a valid seal no question is opened; the single call finishes the work.
TEST_F(OlderVersion, SealedVersionOneChecksItsSeal) {
    MakeVersion(1, true);
    EXPECT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    EXPECT_EQ(ReadFile(path), "written by an earlier version");
}

// Changing one byte of a sealed file: the code the check meets first.
TEST_F(Engine, TamperingWithASealedFileIsCaught) {
    // 40000 is a multiple of 8, so there is no padding and the last file byte is real data.
    const std::string plain = Pattern(40000);
    MakeFile(plain);
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    const std::string sealed = ReadFile(path);
    struct Case {
        std::size_t offset;
        std::uint8_t value; // the byte is XORed with this
        int code;
    };
    // The order of the checks decides the code. Bytes 0 to 5 are the magic and 35 to 42 the key
    // check, both tested before the seal, which covers the rest of the header and the data.
    // Turning the flag at 45 from 0xFF to 0 hides the seal. At 54 the version is 2: XOR 3 makes it
    // 1, which uses the key without the variant and fails the key check, while XOR 1 makes it 3,
    // which keeps the variant and fails only at the seal.
    const Case cases[] = {
        {0, 0x01, CRYPT_NOT_ENCRYPTED},
        {3, 0x20, CRYPT_NOT_ENCRYPTED},
        {6, 0x01, CRYPT_SEAL_MISMATCH},
        {7, 0x01, CRYPT_SEAL_MISMATCH},
        {10, 0x80, CRYPT_SEAL_MISMATCH},
        {11, 0x01, CRYPT_SEAL_MISMATCH},
        {26, 0x01, CRYPT_SEAL_MISMATCH},
        {27, 0x01, CRYPT_SEAL_MISMATCH},
        {34, 0x01, CRYPT_SEAL_MISMATCH},
        {35, 0x01, CRYPT_WRONG_KEY},
        {42, 0x01, CRYPT_WRONG_KEY},
        {43, 0x01, CRYPT_SEAL_MISMATCH},
        {44, 0x01, CRYPT_SEAL_MISMATCH},
        {45, 0xFF, CRYPT_NO_SEAL},
        {46, 0x01, CRYPT_SEAL_MISMATCH},
        {53, 0x01, CRYPT_SEAL_MISMATCH},
        {54, 0x03, CRYPT_WRONG_KEY},
        {54, 0x01, CRYPT_SEAL_MISMATCH},
        {55, 0x01, CRYPT_SEAL_MISMATCH},
        {63, 0x01, CRYPT_SEAL_MISMATCH},
        {64, 0x01, CRYPT_SEAL_MISMATCH},
        {64 + 20000, 0x10, CRYPT_SEAL_MISMATCH},
        {sealed.size() - 1, 0x01, CRYPT_SEAL_MISMATCH},
    };
    // Each case starts from the intact sealed image, so changes do not add up.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        std::string bad = sealed;
        bad[c.offset] = static_cast<char>(bad[c.offset] ^ c.value);
        MakeFile(bad, 0444);
        EXPECT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), c.code);
        if (c.code == CRYPT_SEAL_MISMATCH || c.code == CRYPT_NO_SEAL) {
            // Waiting for the seal question: the file exactly as it was, mode included,
            // and its output held open without a name.
            const FileState waiting = StateOf(path);
            EXPECT_EQ(waiting.bytes, bad);
            EXPECT_EQ(waiting.mode, 0444u);
            EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
            // Answering no succeeds and drops the output. It also closes the question before the
            // next case starts.
            EXPECT_EQ(FinishSealQuestion(path, kKey, false), CRYPT_OK);
            EXPECT_EQ(ReadFile(path), bad);
        } else {
            EXPECT_TRUE(StateOf(path).bytes == bad);
        }
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

// The seal is checked in the pass that decrypts: a changed byte anywhere in the data
// part leaves the file as it is, and decrypting anyway takes the output already made
// without another pass over the data.
TEST_F(Engine, TheOnePassSealCheckFindsAChangedByteAnywhere) {
    // 40000 bytes need a second 32768-byte piece; 5 * 32768 + 3 also needs 5 bytes of padding, so
    // its last encrypted block is partly padding.
    for (const std::size_t length : {std::size_t{40000}, std::size_t{5 * 32768 + 3}}) {
        const std::string plain = Pattern(length, 7);
        MakeFile(plain, 0600);
        ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
        const std::string sealed = ReadFile(path);
        // First and last byte of the first data block, one in the middle, then first and last byte
        // of the final block.
        for (const std::size_t offset : {std::size_t{64}, std::size_t{71}, sealed.size() / 2,
                                         sealed.size() - 8, sealed.size() - 1}) {
            SCOPED_TRACE(std::to_string(length) + " at " + std::to_string(offset));
            std::string bad = sealed;
            bad[offset] = static_cast<char>(bad[offset] ^ 0x40);
            MakeFile(bad, 0444);
            ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_SEAL_MISMATCH);
            EXPECT_EQ(StateOf(path).bytes, bad);
            EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());

            std::uint64_t reported = 0;
            // Counts progress reports during the answer. A second pass over the data would report
            // progress, so zero shows that the finished output was used.
            SetCryptProgress([&](std::uint64_t, std::uint64_t) { ++reported; });
            const int finished = FinishSealQuestion(path, kKey, true);
            // The callback holds a reference to the local counter, so it is removed before that
            // goes out of scope, and before the ASSERT, which would leave the function early.
            SetCryptProgress(nullptr);
            ASSERT_EQ(finished, CRYPT_OK);
            EXPECT_EQ(reported, 0u);
            const std::string after = ReadFile(path);
            ASSERT_EQ(after.size(), plain.size());
            // Only the two plain blocks the changed byte reaches differ.
            const std::size_t block = (offset - 64) / 8 * 8;
            // In CBC a plain block is the decrypted block XORed with the encrypted block before
            // it. A changed byte therefore spoils its own block and flips the same bits in the
            // next one, and nothing earlier or later.
            EXPECT_EQ(after.substr(0, block), plain.substr(0, block));
            // Near the end nothing follows the two blocks, and substr throws for a start past the
            // end. For offset 40063 the block starts at 39992, and 39992 + 16 is beyond 40000.
            if (block + 16 < plain.size()) {
                EXPECT_EQ(after.substr(block + 16), plain.substr(block + 16));
            }
            EXPECT_NE(after.substr(block, 8), plain.substr(block, 8));
        }
    }
}

// A file changed between the seal question and "decrypt anyway" is not replaced by
// the output made from its old contents.
TEST_F(Engine, TheOutputMadeForTheSealQuestionServesOnlyTheUnchangedFile) {
    // The first change breaks the seal and opens the question; the second one, made while it is
    // open, keeps the length the same, so comparing sizes alone would not notice it.
    MakeFile(Pattern(5 * 32768), 0600);
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    std::string bad = ReadFile(path);
    bad[1000] ^= 1;
    MakeFile(bad, 0600);
    ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_SEAL_MISMATCH);
    std::string changed = bad;
    changed[2000] ^= 1;
    WriteFile(path, changed);
    // Refusing is the only answer that loses nothing: the output belongs to contents that are no
    // longer there.
    EXPECT_EQ(FinishSealQuestion(path, kKey, true), CRYPT_READ_ERROR);
    EXPECT_EQ(ReadFile(path), changed);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

TEST_F(Engine, DecryptingAnywayAfterTheSealQuestionRestoresTheFile) {
    const std::string plain = Pattern(70000);
    MakeFile(plain, 0600);
    const FileState before = StateOf(path);
    ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
    std::string bad = ReadFile(path);
    bad[100] ^= 1;
    ::chmod(path.c_str(), 0600);
    WriteFile(path, bad);
    ::chmod(path.c_str(), 0400);
    // Writing the damaged bytes changed the modification time. The original one is put back so
    // that the last check can tell whether decrypting carries it over.
    const struct timespec times[2] = {before.mtime, before.mtime};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_SEAL_MISMATCH);
    ASSERT_EQ(FinishSealQuestion(path, kKey, true), CRYPT_OK);
    const FileState after = StateOf(path);
    EXPECT_EQ(after.bytes.size(), plain.size());
    // Encrypted byte 100 is data byte 36: plain block 4 is garbled, block 5 has one bit flipped.
    EXPECT_EQ(after.bytes.substr(0, 32), plain.substr(0, 32));
    EXPECT_NE(after.bytes.substr(32, 8), plain.substr(32, 8));
    // The flipped bit shows up 8 bytes on, 36 + 8 = 44, through the XOR with the previous
    // encrypted block.
    EXPECT_EQ(after.bytes[44], plain[44] ^ 1);
    EXPECT_EQ(after.bytes.substr(48), plain.substr(48));
    // The file was 0400 when decrypted, but its header records a writable file, so the owner's
    // write bit returns.
    EXPECT_EQ(after.mode, 0600u);
    EXPECT_TRUE(after.mtime.tv_sec == before.mtime.tv_sec &&
                after.mtime.tv_nsec == before.mtime.tv_nsec);
    EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
}

// The contents a descriptor opened before the run reaches, whatever name they have now.
std::string ReadThrough(const dos::ScopedFd &fd) {
    // pread reads at the length gathered so far and leaves the descriptor's own position alone. An
    // error ends the loop like the end of file does; the callers compare the full length, so a
    // short result fails there.
    std::string bytes;
    char chunk[32768];
    ssize_t n;
    while ((n = ::pread(fd.Get(), chunk, sizeof chunk, static_cast<off_t>(bytes.size()))) > 0)
        bytes.append(chunk, static_cast<std::size_t>(n));
    return bytes;
}

// The old contents are overwritten with zeros once the new ones have their name, both
// where the names are swapped and where the output is renamed over the file.
TEST_F(Engine, TheOldContentsAreWipedWhereTheyAreReplaced) {
    const std::string plain = Pattern(70000);
    for (bool swapNames : {true, false}) {
        SCOPED_TRACE(swapNames ? "names swapped" : "renamed over");
        // Failing the first rename with EINVAL stands for a file system that cannot swap names and
        // sends the engine down the path that renames the output over the file.
        dos::ScopedFaultFs fs;
        if (!swapNames)
            fs->FailNth(dos::FileOp::Rename, 1, EINVAL);
        MakeFile(plain);
        // Opened before the run, the descriptor still reaches the old file after its name has gone
        // to the new one.
        dos::ScopedFd heldPlain(::open(path.c_str(), O_RDONLY));
        ASSERT_TRUE(heldPlain.IsOpen());
        ASSERT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
        // Shows that the fault was really met, and so that the second pass took the other path.
        EXPECT_EQ(fs->Fired(), !swapNames);
        // The old length is kept: the contents are overwritten in place, not merely cut off.
        EXPECT_EQ(ReadThrough(heldPlain), std::string(plain.size(), '\0'));

        // Decrypting anyway after the seal question replaces the ciphertext the same way.
        std::string bad = ReadFile(path);
        bad[100] ^= 1;
        MakeFile(bad, 0400);
        dos::ScopedFd heldCipher(::open(path.c_str(), O_RDONLY));
        ASSERT_TRUE(heldCipher.IsOpen());
        ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_SEAL_MISMATCH);
        // The fault is set up again only after the question is open, so that it hits the rename
        // made by FinishSealQuestion.
        fs->Reset();
        if (!swapNames)
            fs->FailNth(dos::FileOp::Rename, 1, EINVAL);
        ASSERT_EQ(FinishSealQuestion(path, kKey, true), CRYPT_OK);
        EXPECT_EQ(fs->Fired(), !swapNames);
        EXPECT_EQ(ReadThrough(heldCipher), std::string(bad.size(), '\0'));
        EXPECT_EQ(ReadFile(path).size(), plain.size());
        EXPECT_EQ(NamesIn(dir.Path()), OnlyTheFile());
    }
}

// No question is open for this file, so there is no output to put in place and the plain file must
// stay as it is.
TEST_F(Engine, TheSealQuestionBelongsToOneFileAndOneCall) {
    MakeFile("plain");
    EXPECT_EQ(FinishSealQuestion(path, kKey, true), CRYPT_READ_ERROR);
    EXPECT_EQ(ReadFile(path), "plain");
}

TEST_F(Engine, TheSealQuestionFileMustNotChangeMeanwhile) {
    MakeFile(Pattern(100));
    ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    // The file was encrypted without a seal, so asking for one opens the question with no damage
    // needed.
    ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_NO_SEAL);
    std::string changed = ReadFile(path) + "appended";
    WriteFile(path, changed);
    EXPECT_EQ(FinishSealQuestion(path, kKey, true), CRYPT_READ_ERROR);
    EXPECT_EQ(ReadFile(path), changed);
    // The refused call used the question up; even answering no now finds nothing open.
    EXPECT_EQ(FinishSealQuestion(path, kKey, false), CRYPT_READ_ERROR);
}

// The output of a seal question has no name while the question is open: a file put
// under its temporary name meanwhile is somebody else's and stays as it was.
TEST_F(Engine, AFileNamedLikeTheSealQuestionOutputIsLeftAlone) {
    MakeFile(Pattern(100));
    ASSERT_EQ(EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE), CRYPT_OK);
    ASSERT_EQ(DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_NO_SEAL);
    char name[16];
    std::snprintf(name, sizeof name, "BRIEF.$%02X", static_cast<std::uint8_t>(::getpid() & 0xFF));
    // The planted name is a hard link to OTHER.TXT, so writing through it or wiping it would show
    // in OTHER.TXT as well.
    const std::string planted = dir / name, other = dir / "OTHER.TXT";
    WriteFile(other, "somebody else's file");
    ASSERT_EQ(::link(other.c_str(), planted.c_str()), 0);
    EXPECT_EQ(FinishSealQuestion(path, kKey, true), CRYPT_OK);
    EXPECT_EQ(ReadFile(other), "somebody else's file");
    EXPECT_EQ(ReadFile(planted), "somebody else's file");
    EXPECT_EQ(ReadFile(path), Pattern(100));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"BRIEF.TXT", name, "OTHER.TXT"}));
}

} // namespace

namespace {

// The key the software library holds now: a block sent without a key is encrypted under it.
reference::Block KeyLeftInTheLibrary() {
    // Block and result share one buffer. The null key leaves the library's key as it is, so the
    // zero block's encryption identifies that key without changing it.
    reference::Block block{};
    CRYPTPARAM request{block.data(), block.data(), nullptr, nullptr, 0, CP_ECB | CP_ENCRYPT, 1};
    SORVANE(&request);
    return block;
}

// After every operation, on success and on failure, the software library's key register
// holds the zero key, not the user's key or the file key derived from it.
TEST_F(EngineFixture, NoFileKeyStaysInTheSoftwareLibrary) {
    // The expected value comes from the reference cipher: the zero block under the zero key.
    const std::uint8_t zero[8] = {};
    const reference::Block underZero = reference::Encrypt(zero, zero);
    const std::uint8_t wrongKey[8] = {0x01, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02};
    MakeFile(Pattern(100, 7));

    // The steps build on each other and must stay in this order. The wrong key leaves the sealed
    // file for the decrypt step, which skips the seal; the unsealed file then opens the question
    // that the last step answers.
    const std::pair<const char *, std::function<int()>> steps[] = {
        {"encrypt", [&] { return EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE); }},
        {"check", [&] { return CheckOneFile(path, kKey, true, CIPHER_SOFTWARE); }},
        {"wrong key", [&] { return DecryptOneFile(path, wrongKey, true, CIPHER_SOFTWARE); }},
        {"decrypt", [&] { return DecryptOneFile(path, kKey, false, CIPHER_SOFTWARE); }},
        {"encrypt unsealed", [&] { return EncryptOneFile(path, kKey, false, CIPHER_SOFTWARE); }},
        {"no seal", [&] { return DecryptOneFile(path, kKey, true, CIPHER_SOFTWARE); }},
        {"finish", [&] { return FinishSealQuestion(path, kKey, true); }},
    };
    // Matched to the steps by position, so the two arrays must change together.
    const int expected[] = {CRYPT_OK, CRYPT_OK,      CRYPT_WRONG_KEY, CRYPT_OK,
                            CRYPT_OK, CRYPT_NO_SEAL, CRYPT_OK};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // The result is checked first, since a step that stopped before loading a key would pass
        // the key check without proving anything.
        EXPECT_EQ(steps[i].second(), expected[i]) << steps[i].first;
        EXPECT_EQ(KeyLeftInTheLibrary(), underZero) << steps[i].first;
    }
}

} // namespace
