// A batch run: the chosen files one after another through the per-file engine, one log
// line for each outcome that has one, the seal questions carried out, and every other
// outcome handed to the front end, which may end the run. velmcrypt and the crypt dialog
// are two front ends of the same run; each implements BatchFront.
#ifndef VELM_APP_FILECRYPT_BATCH_RUN_H
#define VELM_APP_FILECRYPT_BATCH_RUN_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

enum class BatchMode {
    Encrypt,
    Decrypt,
    CheckForEncrypt, // the engine's checks only; nothing on disk changes, nothing is logged
    CheckForDecrypt,
};

// The answer to a seal question (150 or 161). A question window closed without a button
// counts as Decrypt.
enum class SealAnswer { Keep, Decrypt };

// What a run works on. The caller owns the key and the paths for the whole run.
struct BatchRequest {
    BatchMode mode = BatchMode::Encrypt;
    bool seal = false;        // encrypting: make a file seal; decrypting: check it first
    std::uint16_t cipher = 0; // CIPHER_SOFTWARE or CIPHER_BOARD
    const std::uint8_t *keyValue = nullptr; // the user's 8-byte key, never changed
    std::string keyName;                    // Windows-1252, for the log lines
    std::string logPath;
    bool logging = true; // the log switch as the run starts; a failed write turns it off
    std::span<const std::string> paths; // full paths, in the order they are run
    // An answer to every seal question given before the run (velmcrypt's
    // --on-seal-error). It is carried out at once, with interrupts held from the
    // decryption to the finish, and the front end hears of it through SealAnswered
    // instead of being asked.
    std::optional<SealAnswer> sealAnswer;
    // Files encrypted or decrypted at once by the software library, each on a thread of
    // its own. The front end hears of them exactly as of a run one file after another,
    // in the order of paths, on the run's thread, but without FileProgress; interrupts
    // are held for the whole run and end it after the files begun. Small files of one
    // folder that follow each other are replaced as a group (file_replace.h). Only for a
    // front end whose ReportResult always goes on: files ahead of the one in hand may be
    // done already. The board, and the checks, take one file after another.
    std::size_t jobs = 1;
};

// What the run asks of the program that shows it. Every call comes on the run's thread,
// between or inside the engine's calls; none may start another run.
class BatchFront {
  public:
    virtual ~BatchFront() = default;

    // File index (from 0) of count is next.
    virtual void FileBegins(const std::string &path, std::size_t index, std::size_t count) = 0;
    // How far the engine's pass over the file in hand is. True asks the run to stop once
    // this file is finished; the file itself is never left half done.
    virtual bool FileProgress(std::uint64_t done, std::uint64_t total) = 0;
    // The file is finished; outcome is 0 when it was done, else the code it ended with.
    virtual void FileEnds(const std::string & /*path*/, int /*outcome*/) {}

    // A nonzero result code for path (160 included, 140 never). True goes on with the
    // next file, false ends the run; the remaining files stay untouched.
    virtual bool ReportResult(int code, const std::string &path) = 0;
    // The seal question of code 150 or 161 for path, asked after its log line.
    virtual SealAnswer AskSeal(int code, const std::string &path) = 0;
    // A seal question whose answer was given before the run has been carried out.
    virtual void SealAnswered(int /*code*/, const std::string & /*path*/, SealAnswer /*answer*/) {}
    // A file was decrypted without its seal check, as the answer to its seal question.
    virtual void DecryptedAnyway(const std::string & /*path*/) {}
    // A log line could not be written (code 140). Comes once a run; logging is off after.
    virtual void LogFailed() = 0;
};

struct BatchResult {
    // The code of the first file that was not done, 0 for none. A file kept encrypted
    // after its seal question counts with 150 or 161, a version 0 file with 160.
    int firstNotDone = 0;
    std::size_t handled = 0; // files the engine was given
    bool ended = false;      // the front end ended the run (an answer, or a stop request)
};

BatchResult RunBatch(const BatchRequest &request, BatchFront &front);

#endif
