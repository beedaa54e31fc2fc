/*
 * Runs RunBatch over real files in temporary folders and compares the calls its front end hears,
 * the log, the result and the file contents with the expected ones. The fixture holds the folder,
 * the paths, the request and a recording front end; a test adds files, sets the answers or hooks,
 * runs the batch and reads back what was recorded. The later tests put another file system under
 * the run, one that fails a chosen call or one that writes down the order of calls. Request, paths
 * and front end last for a whole test, so a test with several passes has to reset what the pass
 * before changed.
 */
#include "app/filecrypt/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/cipher/cipher_select.h"
#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "platform/dos/fault_file_system.h"
#include "platform/dos/file_io.h"
#include "tests/app/filecrypt/engine_fixture.h"
#include "tests/app/filecrypt/file_image_fixture.h"

namespace {

using namespace engine_test;

// A front end that writes down every call, answers as the test says, and lets the test
// act at a chosen point of the run.
struct RecordingFront : BatchFront {
    std::vector<std::string> calls;
    bool goOn = true;                         // the answer to every result message
    SealAnswer seal = SealAnswer::Decrypt;    // the answer to every seal question
    int stopInFile = -1;                      // FileProgress asks to stop in this file
    std::function<void(int code)> onQuestion; // runs when a seal question comes
    // Runs, when set, after the end of a file has been recorded; like onQuestion it acts in the
    // middle of the run, before RunBatch goes on.
    std::function<void()> onFileEnd;
    // Index from 0 of the file begun last. FileProgress is not told which file it speaks of, so it
    // relies on this value.
    std::size_t file = 0;
    // Kept as a number outside calls, so that the expected call lists do not depend on how often
    // progress is reported.
    int progressCalls = 0;

    // The part after the last '/'. Without one, rfind gives npos, npos + 1 wraps to 0 and the
    // whole path comes back.
    static std::string Name(const std::string &path) { return path.substr(path.rfind('/') + 1); }
    void FileBegins(const std::string &path, std::size_t index, std::size_t count) override {
        file = index;
        calls.push_back("begin " + Name(path) + " " + std::to_string(index + 1) + "/" +
                        std::to_string(count));
    }
    bool FileProgress(std::uint64_t done, std::uint64_t total) override {
        EXPECT_LE(done, total);
        ++progressCalls;
        // stopInFile counts from 0 while the recorded text counts from 1; its default of -1 equals
        // no index, so no stop is asked for.
        return static_cast<int>(file) == stopInFile;
    }
    void FileEnds(const std::string &path, int outcome) override {
        calls.push_back("end " + Name(path) + " " + std::to_string(outcome));
        if (onFileEnd)
            onFileEnd();
    }
    bool ReportResult(int code, const std::string &path) override {
        calls.push_back("report " + std::to_string(code) + " " + Name(path));
        // false stands for Abbruch and ends the run after this file.
        return goOn;
    }
    SealAnswer AskSeal(int code, const std::string &path) override {
        calls.push_back("ask " + std::to_string(code) + " " + Name(path));
        if (onQuestion)
            onQuestion(code);
        return seal;
    }
    void SealAnswered(int code, const std::string &path, SealAnswer answer) override {
        calls.push_back("answered " + std::to_string(code) + " " + Name(path) +
                        (answer == SealAnswer::Keep ? " keep" : " decrypt"));
    }
    void DecryptedAnyway(const std::string &path) override {
        calls.push_back("anyway " + Name(path));
    }
    void LogFailed() override { calls.push_back("log failed"); }
};

const std::string kKeyName = "Schl\xFC"
                             "ssel-16-Zeichen"; // 16 characters, Windows-1252

// A folder of files to run, and the request over them.
struct BatchRun : ::testing::Test {
    TempDir dir;
    std::vector<std::string> paths;
    BatchRequest request;
    RecordingFront front;

    // Mode, seal and paths are left to Run. The request keeps its own defaults for logging,
    // sealAnswer and jobs until a test sets them.
    BatchRun() {
        request.keyValue = kKey;
        request.keyName = kKeyName;
        request.logPath = dir / "RODURADA.LOG";
        request.cipher = CIPHER_SOFTWARE;
    }
    // The order of the Add calls is the order of the run, because each one appends its path before
    // writing the file.
    std::string Add(const std::string &name, const std::string &bytes) {
        paths.push_back(dir / name);
        WriteFile(paths.back(), bytes);
        return paths.back();
    }
    // A file encrypted under key, with or without a seal.
    std::string AddEncrypted(const std::string &name, const std::string &plain,
                             const std::uint8_t *key = kKey, bool sealed = true) {
        // Calls the engine directly and not the batch, so preparing a file adds neither a recorded
        // call nor a log line.
        std::string path = Add(name, plain);
        EXPECT_EQ(EncryptOneFile(path, key, sealed, CIPHER_SOFTWARE), CRYPT_OK);
        return path;
    }
    BatchResult Run(BatchMode mode, bool seal = true) {
        request.mode = mode;
        request.seal = seal;
        // The request only views the vector of paths. It is set anew for each run because a later
        // Add can move the strings to other memory.
        request.paths = paths;
        return RunBatch(request, front);
    }
    // A missing log and an empty one both give "", so a test that must tell them apart asks for
    // the file itself.
    std::string Log() const {
        const std::string log = dir / "RODURADA.LOG";
        return std::filesystem::exists(log) ? ReadFile(log) : "";
    }
    // Builds one whole log line: the key name with its ü as the DOS byte 0x81 instead of 0xFC, and
    // CR LF at the end. The path goes in unchanged, so the caller passes it in the bytes the log
    // is expected to hold.
    std::string LogLine(const char *lead, const std::string &path) const {
        return std::string(lead) + "\"Schl\x81ssel-16-Zeichen\"  Datei: \"" + path + "\"\r\n";
    }
};

TEST_F(BatchRun, EachFileDoneIsLoggedOnceInOrder) {
    const std::string a = Add("a.txt", "erste Datei"), b = Add("b\xC3\xA4r.txt", "zweite");
    const std::string c = Add("caf\xC3\xA9.txt", Pattern(100000));
    BatchResult result = Run(BatchMode::Encrypt);
    EXPECT_EQ(result.firstNotDone, 0);
    EXPECT_EQ(result.handled, 3u);
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(front.calls,
              (std::vector<std::string>{"begin a.txt 1/3", "end a.txt 0",
                                        "begin b\xC3\xA4r.txt 2/3", "end b\xC3\xA4r.txt 0",
                                        "begin caf\xC3\xA9.txt 3/3", "end caf\xC3\xA9.txt 0"}));
    EXPECT_GE(front.progressCalls, 3) << "each file reports its progress";
    // The names are UTF-8 on the disk but not in the log: ä is expected as the DOS byte 0x84, é as
    // 0xE9, its Windows-1252 byte. The folder path already ends in '/'.
    const std::string folder = dir.Path();
    const std::string encrypted = LogLine("Verschl\x81sselt mit: ", a) +
                                  LogLine("Verschl\x81sselt mit: ", folder + "b\x84r.txt") +
                                  LogLine("Verschl\x81sselt mit: ", folder + "caf\xE9.txt");
    EXPECT_EQ(Log(), encrypted);

    front.calls.clear();
    result = Run(BatchMode::Decrypt);
    EXPECT_EQ(result.firstNotDone, 0);
    EXPECT_EQ(ReadFile(a), "erste Datei");
    EXPECT_EQ(ReadFile(b), "zweite");
    EXPECT_EQ(ReadFile(c), Pattern(100000));
    // The second run appends: the three lines of the first must still stand before its own.
    EXPECT_EQ(Log(), encrypted + LogLine("Entschl\x81sselt mit: ", a) +
                         LogLine("Entschl\x81sselt mit: ", folder + "b\x84r.txt") +
                         LogLine("Entschl\x81sselt mit: ", folder + "caf\xE9.txt"));
}

// The second of three files is under another key: OK goes on, Abbruch ends the run.
TEST_F(BatchRun, AFileThatFailsAsksWhetherToGoOn) {
    for (bool goOn : {true, false}) {
        SCOPED_TRACE(goOn ? "OK" : "Abbruch");
        // The second pass writes the same three names over what the first one left, so the lists
        // have to start empty or they would hold six entries.
        paths.clear();
        front.calls.clear();
        const std::string first = AddEncrypted("1.txt", "eins");
        const std::string second = AddEncrypted("2.txt", "zwei", kOtherKey);
        const std::string third = AddEncrypted("3.txt", "drei");
        const FileState secondBefore = StateOf(second), thirdBefore = StateOf(third);
        front.goOn = goOn;
        BatchResult result = Run(BatchMode::Decrypt);
        // Holds the code of the file that failed, even in the pass where the third file then
        // succeeds.
        EXPECT_EQ(result.firstNotDone, CRYPT_WRONG_KEY);
        EXPECT_EQ(result.ended, !goOn);
        EXPECT_EQ(ReadFile(first), "eins");
        EXPECT_EQ(StateOf(second), secondBefore);
        // The report comes between the begin and the end of its file, and the end carries the same
        // code, 113. Without the answer to go on, nothing of 3.txt is heard.
        std::vector<std::string> expected = {"begin 1.txt 1/3", "end 1.txt 0", "begin 2.txt 2/3",
                                             "report 113 2.txt", "end 2.txt 113"};
        if (goOn) {
            expected.insert(expected.end(), {"begin 3.txt 3/3", "end 3.txt 0"});
            EXPECT_EQ(ReadFile(third), "drei");
            EXPECT_EQ(result.handled, 3u);
        } else {
            EXPECT_EQ(StateOf(third), thirdBefore) << "the third file is untouched";
            // The failed file counts as handled, so a run ended at the second of three gives 2.
            EXPECT_EQ(result.handled, 2u);
        }
        EXPECT_EQ(front.calls, expected);
    }
}

TEST_F(BatchRun, NothingIsLoggedWhileLoggingIsOff) {
    Add("a.txt", "text");
    // The log path stays set, so only this flag can keep the log from being made.
    request.logging = false;
    EXPECT_EQ(Run(BatchMode::Encrypt).firstNotDone, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.LOG"));
}

// A log that cannot be written is reported once; every file is still done, and no line
// is tried again even when the log could be written later in the run.
TEST_F(BatchRun, AFailedLogWriteStopsLoggingForTheRun) {
    // A folder under the log's name makes opening the log for writing fail, whatever rights the
    // test runs with.
    std::filesystem::create_directory(dir / "RODURADA.LOG");
    for (const char *name : {"a", "b", "c"})
        Add(name, name);
    // Takes the folder away at the end of the first file. From then on a log could be created, so
    // one more attempt would leave a file that the last check finds.
    front.onFileEnd = [&] {
        if (std::filesystem::is_directory(dir / "RODURADA.LOG"))
            std::filesystem::remove(dir / "RODURADA.LOG");
    };
    BatchResult result = Run(BatchMode::Encrypt);
    EXPECT_EQ(result.firstNotDone, 0);
    EXPECT_EQ(front.calls,
              (std::vector<std::string>{"begin a 1/3", "log failed", "end a 0", "begin b 2/3",
                                        "end b 0", "begin c 3/3", "end c 0"}));
    // Each file was given its own name as contents, so the last character of the path is its plain
    // text: "a" for the file a.
    for (const std::string &path : paths)
        EXPECT_NE(ReadFile(path), path.substr(path.size() - 1)) << path << " encrypted";
    EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.LOG")) << "no line tried after 140";
}

// A sealed file whose last byte changed: its "MAC-Fehler" line is written before the
// question; Abbruch keeps it encrypted, OK (or a closed window) decrypts it, and no
// further line is written for it.
TEST_F(BatchRun, ASealMismatchIsLoggedAndAsked) {
    for (SealAnswer answer : {SealAnswer::Keep, SealAnswer::Decrypt}) {
        SCOPED_TRACE(answer == SealAnswer::Keep ? "Abbruch" : "OK");
        paths.clear();
        front.calls.clear();
        // The log is compared as a whole, so the line of the first pass must be gone before the
        // second.
        std::filesystem::remove(dir / "RODURADA.LOG");
        const std::string path = AddEncrypted("brief.txt", Pattern(5000));
        std::string changed = ReadFile(path);
        // Flips one bit of the last byte and keeps the length. The file is made writable again
        // before it is overwritten.
        changed.back() ^= 0x01;
        ::chmod(path.c_str(), 0644);
        WriteFile(path, changed);
        const std::string line = LogLine("MAC-Fehler: Schl\x81ssel: ", path);
        front.seal = answer;
        // Reads the log while the run waits for the answer, which proves the order of line and
        // question. The hook refers to locals of this pass and is therefore set again in each one.
        front.onQuestion = [&](int) { EXPECT_EQ(Log(), line) << "logged before the question"; };

        BatchResult result = Run(BatchMode::Decrypt);
        const bool kept = answer == SealAnswer::Keep;
        EXPECT_EQ(result.firstNotDone, kept ? CRYPT_SEAL_MISMATCH : 0);
        std::vector<std::string> expected = {"begin brief.txt 1/1", "ask 150 brief.txt"};
        if (!kept)
            expected.push_back("anyway brief.txt");
        expected.push_back(kept ? "end brief.txt 150" : "end brief.txt 0");
        EXPECT_EQ(front.calls, expected);
        // Still the one line after the run: a file decrypted in spite of its seal gets no further
        // line for the decryption.
        EXPECT_EQ(Log(), line);
        if (kept)
            EXPECT_EQ(ReadFile(path), changed);
        else
            EXPECT_EQ(ReadFile(path).size(), 5000u);
        // Besides the log, only the file's own name may be left in the folder, whichever answer
        // was given.
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"RODURADA.LOG", "brief.txt"}));
    }
}

// velmcrypt's --on-seal-error: the answer is carried out without a question, and the
// front end hears what was done. A file without a seal gets no log line.
TEST_F(BatchRun, ASealAnswerGivenBeforeTheRunIsCarriedOut) {
    for (SealAnswer answer : {SealAnswer::Keep, SealAnswer::Decrypt}) {
        const bool kept = answer == SealAnswer::Keep;
        SCOPED_TRACE(kept ? "keep" : "decrypt");
        paths.clear();
        front.calls.clear();
        const std::string path = AddEncrypted("ohne.txt", "ohne Siegel", kKey, false);
        const std::string encrypted = ReadFile(path);
        // With the answer in the request, AskSeal must stay silent; the expected calls hold
        // "answered" where the test before has "ask".
        request.sealAnswer = answer;
        BatchResult result = Run(BatchMode::Decrypt);
        EXPECT_EQ(result.firstNotDone, kept ? CRYPT_NO_SEAL : 0);
        // 161 is the code for a file without a seal, where a seal that does not match gives 150.
        // Keeping the file ends it with that code, decrypting it ends it with 0.
        std::vector<std::string> expected = {"begin ohne.txt 1/1",
                                             kept ? "answered 161 ohne.txt keep"
                                                  : "answered 161 ohne.txt decrypt"};
        if (!kept)
            expected.push_back("anyway ohne.txt");
        expected.push_back(kept ? "end ohne.txt 161" : "end ohne.txt 0");
        EXPECT_EQ(front.calls, expected);
        EXPECT_EQ(ReadFile(path), kept ? encrypted : "ohne Siegel");
        EXPECT_EQ(Log(), "");
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"ohne.txt"}));
    }
}

// The decryption the answer asks for fails: its own code is reported, and Abbruch there
// ends the run.
TEST_F(BatchRun, AFailedDecryptionAfterTheQuestionIsReported) {
    AddEncrypted("ohne.txt", "ohne Siegel", kKey, false);
    const std::string next = AddEncrypted("next.txt", "weiter");
    const FileState nextBefore = StateOf(next);
    dos::ScopedFaultFs fs;
    front.onQuestion = [&](int) {
        // Arms the fault only now and counts from the writes made so far: after 5 writes the sixth
        // fails. The checks before the question pass undisturbed, and the failure falls into the
        // decryption that the answer starts.
        fs->FailNth(dos::FileOp::Write, fs->Calls(dos::FileOp::Write) + 1, ENOSPC, true);
    };
    front.goOn = false;
    BatchResult result = Run(BatchMode::Decrypt);
    EXPECT_TRUE(fs->Fired());
    EXPECT_EQ(result.firstNotDone, CRYPT_WRITE_ERROR);
    EXPECT_TRUE(result.ended);
    // The seal question has its own code, 161, but report and end carry 121 from the failed write.
    // "anyway" is missing because nothing was decrypted.
    EXPECT_EQ(front.calls, (std::vector<std::string>{"begin ohne.txt 1/2", "ask 161 ohne.txt",
                                                     "report 121 ohne.txt", "end ohne.txt 121"}));
    EXPECT_EQ(StateOf(next), nextBefore);
    // The set has no log in it and no half-written file under another name.
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"next.txt", "ohne.txt"}));
}

// A version 0 file is decrypted but reported with 160, without a log line; Abbruch
// there ends the run.
TEST_F(BatchRun, AVersionZeroFileIsReportedAndNotLogged) {
    const std::string old = Add("alt.txt", fixture::VersionZeroFile(kKey, "alt"));
    const std::string next = AddEncrypted("next.txt", "weiter");
    const FileState nextBefore = StateOf(next);
    front.goOn = false;
    BatchResult result = Run(BatchMode::Decrypt);
    // A code other than 0 does not mean an unchanged file here: the contents below are already the
    // plain text.
    EXPECT_EQ(result.firstNotDone, CRYPT_OLD_VERSION);
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(front.calls, (std::vector<std::string>{"begin alt.txt 1/2", "report 160 alt.txt",
                                                     "end alt.txt 160"}));
    EXPECT_EQ(ReadFile(old), "alt");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(StateOf(next), nextBefore);
}

// A stop asked for during a file ends the run once that file is finished.
TEST_F(BatchRun, AStopDuringAFileEndsTheRunAfterIt) {
    const std::string first = Add("1.bin", Pattern(200000, 1));
    const std::string second = Add("2.bin", Pattern(200000, 2));
    Add("3.bin", "drei");
    // Index 1 is 2.bin. The stop is asked for in the middle of it, yet its end must still be
    // recorded with 0.
    front.stopInFile = 1;
    BatchResult result = Run(BatchMode::Encrypt);
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.handled, 2u);
    EXPECT_EQ(front.calls, (std::vector<std::string>{"begin 1.bin 1/3", "end 1.bin 0",
                                                     "begin 2.bin 2/3", "end 2.bin 0"}));
    EXPECT_EQ(ReadFile(paths[2]), "drei");
    // Calls RunBatch itself, since Run would put all three paths back and 3.bin was never
    // encrypted. The stop has to be switched off too, or it would be asked for again in the second
    // file.
    request.paths = std::span<const std::string>(paths).first(2);
    request.mode = BatchMode::Decrypt;
    front.stopInFile = -1;
    EXPECT_EQ(RunBatch(request, front).firstNotDone, 0) << "both files were done whole";
    EXPECT_EQ(ReadFile(first), Pattern(200000, 1));
    EXPECT_EQ(ReadFile(second), Pattern(200000, 2));
}

// A check runs the engine's checks only: nothing changes and nothing is logged.
TEST_F(BatchRun, ACheckChangesNothing) {
    const std::string plain = Add("plain.txt", "klar");
    const std::string encrypted = AddEncrypted("enc.txt", "geheim");
    const FileState plainBefore = StateOf(plain), encryptedBefore = StateOf(encrypted);
    // Each kind of check objects to the other file: the one for encrypting reports enc.txt with
    // 111, the one for decrypting reports plain.txt with 112.
    BatchResult result = Run(BatchMode::CheckForEncrypt);
    EXPECT_EQ(result.firstNotDone, CRYPT_ENCRYPTED);
    EXPECT_EQ(front.calls, (std::vector<std::string>{"begin plain.txt 1/2", "end plain.txt 0",
                                                     "begin enc.txt 2/2", "report 111 enc.txt",
                                                     "end enc.txt 111"}));
    front.calls.clear();
    EXPECT_EQ(Run(BatchMode::CheckForDecrypt).firstNotDone, CRYPT_NOT_ENCRYPTED);
    // Entry 0 is the begin of plain.txt, so its report is entry 1.
    EXPECT_EQ(front.calls[1], "report 112 plain.txt");
    EXPECT_EQ(StateOf(plain), plainBefore);
    EXPECT_EQ(StateOf(encrypted), encryptedBefore);
    EXPECT_EQ(Log(), "");
}

// Files run several at once are heard of exactly as when run one after another: the
// same calls in the same order, the same log and the same result, for every way a file
// can end.
TEST_F(BatchRun, SeveralFilesAtOnceAreReportedAsOneAfterAnother) {
    // What a run leaves for others to see, in a form that can be compared between runs with
    // different numbers of jobs.
    struct Outcome {
        std::vector<std::string> calls;
        std::string log;
        int firstNotDone;
        std::size_t handled;
        std::vector<std::string> contents;
    };
    // given is the answer fixed in the request before the run; while it is empty the front end is
    // asked and answers with asked.
    struct Case {
        const char *name;
        BatchMode mode;
        std::optional<SealAnswer> given;
        SealAnswer asked;
    };
    const Case cases[] = {
        {"encrypt", BatchMode::Encrypt, std::nullopt, SealAnswer::Keep},
        {"decrypt, keep given", BatchMode::Decrypt, SealAnswer::Keep, SealAnswer::Keep},
        {"decrypt, decrypt given", BatchMode::Decrypt, SealAnswer::Decrypt, SealAnswer::Keep},
        {"decrypt, asked", BatchMode::Decrypt, std::nullopt, SealAnswer::Decrypt},
        {"decrypt, asked, kept", BatchMode::Decrypt, std::nullopt, SealAnswer::Keep},
    };
    const std::uint8_t otherKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The same files, byte for byte, for every run: made once, written again each time.
    std::vector<std::pair<std::string, std::string>> files;
    {
        // Plain and encrypted files are mixed so that both directions meet successes and failures:
        // klar.txt cannot be decrypted, gross.bin cannot be encrypted again.
        Add("klar.txt", Pattern(100000, 2));
        Add("leer.txt", "");
        // Named in the request but never created, to have a file that cannot be found.
        paths.push_back(dir / "fehlt.txt");
        AddEncrypted("gross.bin", Pattern(300000, 3));
        std::string damaged = AddEncrypted("kaputt.bin", Pattern(200000, 4));
        std::string bytes = ReadFile(damaged);
        // Changes a single bit about halfway into the 200000 bytes; the length stays as it was.
        bytes[64 + 100000] ^= 1;
        WriteFile(damaged, bytes);
        AddEncrypted("ohne.bin", Pattern(5000, 5), kKey, false);
        AddEncrypted("fremd.bin", Pattern(3000, 6), otherKey);
        for (int i = 0; i < 6; ++i)
            AddEncrypted("klein" + std::to_string(i) + ".bin", Pattern(4096, 10 + i));
        Add("klar2.txt", Pattern(70000, 7));
        for (const std::string &path : paths)
            files.emplace_back(path, std::filesystem::exists(path) ? ReadFile(path) : "");
        // Index 2 is fehlt.txt. The mark "-" tells it from leer.txt, whose contents are also "",
        // and keeps runWith from creating it. A file added before it would shift the index.
        files[2].second = "-";
    }
    auto runWith = [&](const Case &c, std::size_t jobs) {
        // Empties the folder completely, so neither the log nor changed files of the run before
        // can affect this one.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        for (const auto &[path, bytes] : files)
            if (bytes != "-")
                WriteFile(path, bytes);
        // A fresh front end also loses its settings, so the seal answer has to be given after this
        // line.
        front = RecordingFront();
        front.seal = c.asked;
        request.sealAnswer = c.given;
        request.jobs = jobs;
        auto contents = [&] {
            std::vector<std::string> all;
            for (const std::string &path : paths)
                all.push_back(std::filesystem::exists(path) ? ReadFile(path) : "-");
            return all;
        };
        const std::vector<std::string> before = contents();
        BatchResult result = Run(c.mode);
        // The members are filled in the order they are written, all after the run has returned.
        Outcome o{front.calls, Log(), result.firstNotDone, result.handled, contents()};
        // Encrypted contents differ from run to run; a file left alone or decrypted
        // does not.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // Encrypted files are reduced to the fact that they changed. Decrypted ones are kept
            // as a hash, which still shows a difference but keeps large contents out of a failure
            // message.
            if (o.contents[i] == before[i])
                o.contents[i] = "unchanged";
            else if (c.mode == BatchMode::Encrypt)
                o.contents[i] = "encrypted";
            else
                o.contents[i] = std::to_string(std::hash<std::string>()(o.contents[i]));
        }
        return o;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The run with one job sets the expectation; the runs with 2, 4 and 8 jobs are compared
        // with it and not with fixed lists.
        const Outcome one = runWith(c, 1);
        for (std::size_t jobs : {2, 4, 8}) {
            SCOPED_TRACE(jobs);
            const Outcome many = runWith(c, jobs);
            EXPECT_EQ(many.calls, one.calls);
            EXPECT_EQ(many.log, one.log);
            EXPECT_EQ(many.firstNotDone, one.firstNotDone);
            EXPECT_EQ(many.handled, one.handled);
            EXPECT_EQ(many.contents, one.contents);
        }
        // Guards against a hollow comparison: in each case at least one file must fail and at
        // least one line must be logged.
        EXPECT_NE(one.firstNotDone, 0);
        EXPECT_FALSE(one.log.empty());
    }
}

// A file named more than once is found by each later run as the run before left it,
// with as many at once as with one after another.
TEST_F(BatchRun, AFileNamedTwiceIsFoundAsTheRunBeforeLeftIt) {
    const std::string a = Add("a.txt", Pattern(3000, 50));
    Add("b.txt", Pattern(3000, 51));
    // The order becomes a, b, a, c, a, so with four jobs two entries of the same file could be
    // worked on at once.
    paths.push_back(a);
    Add("c.txt", Pattern(3000, 52));
    paths.push_back(a);
    // Keyed by path, so a.txt is held once and written back once before each run.
    std::map<std::string, std::string> plains;
    for (const std::string &path : paths)
        plains[path] = ReadFile(path);
    std::vector<std::string> one;
    for (std::size_t jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        for (const auto &[path, plain] : plains) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            WriteFile(path, plain);
        }
        std::filesystem::remove(dir / "RODURADA.LOG");
        front = RecordingFront();
        request.jobs = jobs;
        EXPECT_EQ(Run(BatchMode::Encrypt).firstNotDone, CRYPT_ENCRYPTED);
        if (jobs == 1)
            one = front.calls;
        else
            EXPECT_EQ(front.calls, one);
    }
    // The first entry encrypts a.txt; the two later ones must find it encrypted already and report
    // 111.
    EXPECT_EQ(std::count(one.begin(), one.end(), "report 111 a.txt"), 2);
}

// A fault at any file-system call of a group run four at once: every file holds its
// old or its new contents, a file reported done is done, one that is not is as it was,
// and no other name is left.
TEST_F(BatchRun, AFaultAnywhereInAGroupRunLeavesEachFileOldOrNew) {
    std::vector<std::string> plains;
    for (int i = 0; i < 6; ++i) {
        // Six sizes from 3000 to 10500 bytes in steps of 1500, each with its own pattern, so
        // mixed-up contents would be noticed.
        plains.push_back(Pattern(3000 + 1500 * static_cast<std::size_t>(i), 20 + i));
        Add(std::string(1, static_cast<char>('a' + i)) + ".bin", plains.back());
    }
    std::vector<std::string> sealed;
    for (const std::string &path : paths) {
        // The sealed form is made once and kept, so that the decrypting runs can put back the same
        // bytes before each fault.
        EXPECT_EQ(EncryptOneFile(path, kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
        sealed.push_back(ReadFile(path));
    }
    request.jobs = 4;
    // A file whose seal does not check out then stays encrypted. The front end's own answer would
    // decrypt it, and the rule that a file not done is unchanged could not be tested.
    request.sealAnswer = SealAnswer::Keep;
    for (const BatchMode mode : {BatchMode::Encrypt, BatchMode::Decrypt}) {
        const bool encrypting = mode == BatchMode::Encrypt;
        const std::vector<std::string> &before = encrypting ? plains : sealed;
        // Brings folder and front end back to the start of a run. The new front end matters as
        // well: an "end" line from an earlier run would make a file look done.
        auto restore = [&] {
            // What a failed unlink left behind goes first.
            for (const auto &e : std::filesystem::directory_iterator(dir.Path()))
                if (std::find(paths.begin(), paths.end(), e.path().string()) == paths.end())
                    std::filesystem::remove(e.path());
            for (std::size_t i = 0; i < paths.size(); ++i) {
                std::filesystem::permissions(paths[i], std::filesystem::perms::owner_all);
                WriteFile(paths[i], before[i]);
            }
            std::filesystem::remove(dir / "RODURADA.LOG");
            front = RecordingFront();
        };
        // How often a faultless run makes each kind of call, which bounds the positions at which a
        // fault is tried below.
        std::array<int, dos::kFileOpCount> calls{};
        {
            restore();
            dos::ScopedFaultFs fs;
            ASSERT_EQ(Run(mode).firstNotDone, 0);
            for (int op = 0; op < dos::kFileOpCount; ++op)
                calls[static_cast<std::size_t>(op)] = fs->Calls(static_cast<dos::FileOp>(op));
        }
        for (int op = 0; op < dos::kFileOpCount; ++op) {
            const int n = calls[static_cast<std::size_t>(op)];
            // Tries each position while there are few calls and about seven spread ones when there
            // are many: 4 calls give a step of 1, 40 give a step of 6 and the positions 1, 7, 13
            // up to 37. A kind that was never called is skipped.
            for (int nth = 1; nth <= n; nth += std::max(1, n / 6)) {
                SCOPED_TRACE(std::to_string(encrypting) + " op " + std::to_string(op) + " #" +
                             std::to_string(nth));
                restore();
                {
                    // The inner block removes the faulty file system before the checks, which call
                    // the engine themselves.
                    dos::ScopedFaultFs fs;
                    fs->FailNth(static_cast<dos::FileOp>(op), nth, EIO);
                    Run(mode);
                }
                for (std::size_t i = 0; i < paths.size(); ++i) {
                    const std::string name = RecordingFront::Name(paths[i]);
                    // Takes the word of the front end: only an end with code 0 counts as done, and
                    // the contents are then held against that claim.
                    const bool reportedDone = std::find(front.calls.begin(), front.calls.end(),
                                                        "end " + name + " 0") != front.calls.end();
                    const std::string now = ReadFile(paths[i]);
                    if (!reportedDone) {
                        EXPECT_TRUE(now == before[i]) << name << " changed though not done";
                    } else if (encrypting) {
                        // Encrypted contents differ from run to run, so a file reported done is
                        // proved by decrypting it back to its plain text.
                        EXPECT_EQ(DecryptOneFile(paths[i], kKey, true, CIPHER_SOFTWARE), CRYPT_OK);
                        EXPECT_TRUE(ReadFile(paths[i]) == plains[i]) << name;
                    } else {
                        EXPECT_TRUE(now == plains[i]) << name;
                    }
                }
                std::set<std::string> names = NamesIn(dir.Path());
                names.erase("RODURADA.LOG");
                // When the removal of a name is the call that fails, that one name may stay; the
                // comparison then adds 1 to the limit, otherwise 0.
                EXPECT_LE(names.size(),
                          paths.size() + (op == static_cast<int>(dos::FileOp::Unlink)));
            }
        }
    }
}

// The real file system, writing down in order what a replacement does: the exchange of
// a file's names, a folder's fsync, the first zeros written over a file's old contents
// (through /proc/self/fd) and their fsync, and the removal of a name.
class ReplaceRecorder final : public dos::FileSystem {
  public:
    struct Event {
        std::string what;
        std::string path; // the file, or the folder ending in '/'
    };
    // Returns a copy made under the lock, because workers may add events at any time during a run.
    std::vector<Event> Events() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

    int Open(const char *path, int flags, mode_t mode) override {
        const int fd = Real().Open(path, flags, mode);
        const std::lock_guard lock(mutex_);
        if (fd >= 0) {
            const std::string name = path;
            const std::string self = "/proc/self/fd/";
            names_[fd] = name;
            // Opening /proc/self/fd/9 opens again what descriptor 9 holds. The number is looked up
            // in names_, so the new descriptor is noted as "wipe:" followed by the path under
            // which 9 was opened.
            if (name.rfind(self, 0) == 0)
                names_[fd] = "wipe:" + names_[std::stoi(name.substr(self.size()))];
        }
        return fd;
    }
    ssize_t Write(int fd, const void *buf, std::size_t n) override {
        {
            // Zeros are noted before they are written, while exchange and fsync are noted after
            // they return. So when the events show a sync before the zeros, the sync had really
            // returned first.
            const std::lock_guard lock(mutex_);
            std::string &name = names_[fd];
            // Only the first write through such a descriptor makes an event. Renaming it to
            // "wiped:" stops further ones and tells Fsync that there are zeros to sync.
            if (name.rfind("wipe:", 0) == 0) {
                events_.push_back({"zeros", name.substr(5)});
                name = "wiped:" + name.substr(5);
            }
        }
        return Real().Write(fd, buf, n);
    }
    int Fsync(int fd) override {
        const int r = Real().Fsync(fd);
        const std::lock_guard lock(mutex_);
        // A folder is known by the '/' at the end of the path it was opened with. A descriptor
        // never noted gives an empty name, hence the test before back().
        const std::string &name = names_[fd];
        if (name.rfind("wiped:", 0) == 0)
            events_.push_back({"zeros synced", name.substr(6)});
        else if (!name.empty() && name.back() == '/')
            events_.push_back({"folder synced", name});
        return r;
    }
    int Exchange(const char *a, const char *b) override {
        const int r = Real().Exchange(a, b);
        const std::lock_guard lock(mutex_);
        events_.push_back({"exchanged", b});
        // After the exchange the name a holds the old contents of b. Keeping the pair lets Unlink
        // report the removal of a under the path of the file.
        asides_[a] = b;
        return r;
    }
    int Unlink(const char *path) override {
        const int r = Real().Unlink(path);
        const std::lock_guard lock(mutex_);
        // Other names are removed without an event; only one that took part in an exchange counts.
        if (asides_.count(path))
            events_.push_back({"aside removed", asides_[path]});
        return r;
    }

    // The calls from here on are passed through and leave no event.
    ssize_t Read(int fd, void *buf, std::size_t n) override { return Real().Read(fd, buf, n); }
    off_t Seek(int fd, off_t offset, int whence) override {
        return Real().Seek(fd, offset, whence);
    }
    int Close(int fd) override { return Real().Close(fd); }
    int Rename(const char *from, const char *to) override { return Real().Rename(from, to); }
    int Chmod(const char *path, mode_t mode) override { return Real().Chmod(path, mode); }
    int Fchmod(int fd, mode_t mode) override { return Real().Fchmod(fd, mode); }
    int Fchown(int fd, uid_t uid, gid_t gid) override { return Real().Fchown(fd, uid, gid); }
    int Fstat(int fd, struct stat *st) override { return Real().Fstat(fd, st); }
    int Lstat(const char *path, struct stat *st) override { return Real().Lstat(path, st); }
    int Fstatvfs(int fd, struct statvfs *st) override { return Real().Fstatvfs(fd, st); }
    int Futimens(int fd, const struct timespec times[2]) override {
        return Real().Futimens(fd, times);
    }
    int Link(const char *from, const char *to) override { return Real().Link(from, to); }
    int LinkOpenFile(int fd, const char *to) override { return Real().LinkOpenFile(fd, to); }
    int Ftruncate(int fd, off_t length) override { return Real().Ftruncate(fd, length); }
    int StartWriteback(int fd, off_t offset, off_t length) override {
        return Real().StartWriteback(fd, offset, length);
    }
    int Flock(int fd, int operation) override { return Real().Flock(fd, operation); }
    ssize_t Flistxattr(int fd, char *list, std::size_t size) override {
        return Real().Flistxattr(fd, list, size);
    }
    ssize_t Fgetxattr(int fd, const char *name, void *value, std::size_t size) override {
        return Real().Fgetxattr(fd, name, value, size);
    }
    int Fsetxattr(int fd, const char *name, const void *value, std::size_t size) override {
        return Real().Fsetxattr(fd, name, value, size);
    }

  private:
    static dos::FileSystem &Real() { return dos::RealFs(); }
    // Guards the three containers below; the real calls are made outside it, so the workers do not
    // wait for each other's disk access.
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    // The path last opened under each descriptor number. Close leaves the entry alone; the next
    // Open that gets the number overwrites it.
    std::map<int, std::string> names_;
    std::map<std::string, std::string> asides_;
};

// Files of two folders, run four at once: a file's old contents are wiped only after
// its own folder was fsynced following the exchange of its names, and its folder is
// fsynced once more after the name holding the old contents is gone. A group that took
// in a file of the other folder would sync the wrong one.
TEST_F(BatchRun, EachFileOfATwoFolderRunIsDurableBeforeItsOldContentsGo) {
    TempDir other;
    // Files 0 to 2 and 6 to 8 go into the first folder, 3 to 5 and 9 to 11 into the other. File 4
    // has 3 << 19 = 1572864 bytes, the rest between 4096 and 5196.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        // One too large to wait for a group: its worker replaces it at once.
        const std::size_t size = i == 4 ? 3u << 19 : 4096 + 100 * static_cast<std::size_t>(i);
        const std::string bytes = Pattern(size, 40 + i);
        // Three files here, three there, and so on.
        if (i / 3 % 2 == 0) {
            Add(name, bytes);
        } else {
            paths.push_back(other / name);
            WriteFile(paths.back(), bytes);
        }
    }
    request.jobs = 4;
    ReplaceRecorder recorder;
    // Put in place only after the files are written, so the events belong to the run alone, and
    // taken out again before they are read.
    dos::SetFs(&recorder);
    const BatchResult result = Run(BatchMode::Encrypt);
    dos::SetFs(nullptr);
    EXPECT_EQ(result.firstNotDone, 0);

    const std::vector<ReplaceRecorder::Event> events = recorder.Events();
    // Gives events.size() when nothing matches. A missing event thus counts as later than any real
    // one, and the comparisons below fail for it.
    auto find = [&](std::size_t from, const std::string &what, const std::string &path) {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].what == what && events[i].path == path)
                return i;
        return events.size();
    };
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        const std::string folder = dos::DirectoryOf(path);
        const std::size_t exchanged = find(0, "exchanged", path);
        ASSERT_LT(exchanged, events.size());
        // Searches from the exchange on: the folder may have been synced earlier for another file,
        // which says nothing about this one's new name.
        const std::size_t synced = find(exchanged, "folder synced", folder);
        const std::size_t zeros = find(exchanged, "zeros", path);
        // Starts at the first zeros. If there were none, the search begins at the end, finds
        // nothing, and the comparison with removed fails.
        const std::size_t zerosSynced = find(zeros, "zeros synced", path);
        const std::size_t removed = find(exchanged, "aside removed", path);
        ASSERT_LT(removed, events.size());
        EXPECT_LT(synced, zeros) << "wiped before the new name was on the disk";
        EXPECT_LT(zerosSynced, removed);
        // The second sync of the folder must follow the removal, so that the name of the old
        // contents is gone from the disk too.
        EXPECT_LT(find(removed, "folder synced", folder), events.size());
    }
}

} // namespace
