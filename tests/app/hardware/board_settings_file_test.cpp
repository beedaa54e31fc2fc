/*
 * Checks the 16-byte settings record and the file that holds it, from the address bytes up to
 * replacing the file on disk. Reading gives an address only for a full record with one of four
 * valid values; everything else counts as no board. Writing goes in two steps:
 * ReadBoardSettingsSnapshot remembers the file as it was, and WriteBoardSettingsFile replaces it
 * only if it still matches. Injected file errors show that a failed write leaves the old file and
 * no temporary one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "app/hardware/board_settings_file.h"
#include "platform/dos/fault_file_system.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

using dos::FileOp;

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// Builds the record by hand, apart from MakeBoardSettingsRecord, so an error there can't hide:
// Record(0x20, 0x02) is 0x220. The other bytes, byte 0 included, take the fill value.
std::string Record(int lo, int hi, int fill = 0) {
    std::string s(16, static_cast<char>(fill));
    s[1] = static_cast<char>(lo);
    s[2] = static_cast<char>(hi);
    return s;
}

TEST(BoardSettingsRecord, HoldsTheAddressLittleEndianInBytesOneAndTwo) {
    const BoardSettingsRecord r = MakeBoardSettingsRecord(0x220);
    const std::string want = Bytes({0x00, 0x20, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(std::string(r.begin(), r.end()), want);
    EXPECT_EQ(AddressOfRecord(r), 0x220);
}

// 0x280 and 0x201 lie between valid addresses, so a mere range check would not pass.
TEST(BoardSettingsRecord, OnlyTheFourBoardAddressesAreValid) {
    for (std::uint16_t a : {0x200, 0x220, 0x300, 0x320})
        EXPECT_TRUE(IsBoardAddress(a)) << a;
    for (std::uint16_t a : {0x0, 0x280, 0x201, 0x3200, 0xFFFF})
        EXPECT_FALSE(IsBoardAddress(a)) << a;
}

struct FileCase {
    const char *what;
    std::string contents;
    std::uint16_t address; // what BoardAddressFromSettingsFile gives
};

// With the bytes swapped, 0x300 reads as 0x0003 and is refused. The 15-byte file does hold both
// address bytes, yet gives 0 because the record is short; extra bytes after the sixteenth do no
// harm.
TEST(BoardSettingsFile, ReadsOnlyBytesOneAndTwoOfAFullRecord) {
    const FileCase cases[] = {
        {"0x200", Record(0x00, 0x02), 0x200},
        {"0x220", Record(0x20, 0x02), 0x220},
        {"0x300", Record(0x00, 0x03), 0x300},
        {"0x320", Record(0x20, 0x03), 0x320},
        {"other bytes not zero", Record(0x00, 0x03, 0xA5), 0x300},
        {"longer than 16 bytes", Record(0x00, 0x03) + "trailing", 0x300},
        {"invalid address 0x280", Record(0x80, 0x02), 0},
        {"address 0", Record(0x00, 0x00), 0},
        {"big-endian 0x300", Record(0x03, 0x00), 0},
        {"15 bytes", Record(0x00, 0x03).substr(0, 15), 0},
        {"empty", "", 0},
    };
    for (const FileCase &c : cases) {
        TempDir dir;
        // The name is spelled out, so a change of the name on disk is noticed here.
        WriteFile(dir / "RODURADA.INI", c.contents);
        EXPECT_EQ(BoardAddressFromSettingsFile(dir.Path()), c.address) << c.what;
    }
}

TEST(BoardSettingsFile, MissingOrNotARegularFileNamesNoBoard) {
    TempDir dir;
    BoardSettingsRecord r{};
    // The reader reports -1, which the address function turns into 0, the same answer as for a
    // file with an invalid address.
    EXPECT_EQ(ReadBoardSettingsFile(dir.Path(), r), -1);
    EXPECT_EQ(BoardAddressFromSettingsFile(dir.Path()), 0);

    std::filesystem::create_directory(dir / "RODURADA.INI");
    EXPECT_EQ(ReadBoardSettingsFile(dir.Path(), r), -1);
    // The directory has to go, or mkfifo would fail on the name being taken.
    std::filesystem::remove(dir / "RODURADA.INI");

    // A FIFO must not stop the start-up waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "RODURADA.INI").c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits until a writer comes, so an error here would show
    // as a test that hangs.
    EXPECT_EQ(ReadBoardSettingsFile(dir.Path(), r), -1);
}

TEST(BoardSettingsFile, AReadFailureNamesNoBoard) {
    TempDir dir;
    WriteFile(dir / "RODURADA.INI", Record(0x00, 0x03));
    dos::ScopedFaultFs fs;
    fs->FailNth(FileOp::Read, 1, EIO);
    EXPECT_EQ(BoardAddressFromSettingsFile(dir.Path()), 0);
    // The file holds a valid 0x300, and this confirms that the 0 came from the injected error.
    EXPECT_TRUE(fs->Fired());
}

TEST(BoardSettingsFile, WritesTheRecordReplacingAnOldFile) {
    TempDir dir;
    // The old text has 30 bytes, so writing 16 bytes over it without cutting it would leave a tail
    // that the comparison finds.
    WriteFile(dir / "RODURADA.INI", "an older, longer settings file");
    dos::FileSnapshot seen;
    ASSERT_EQ(ReadBoardSettingsSnapshot(dir.Path(), seen), 0);
    ASSERT_EQ(WriteBoardSettingsFile(dir.Path(), MakeBoardSettingsRecord(0x220), seen), 0);
    EXPECT_EQ(ReadFile(dir / "RODURADA.INI"), Record(0x20, 0x02));
    EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.IN~"));
    EXPECT_EQ(BoardAddressFromSettingsFile(dir.Path()), 0x220);
}

TEST(BoardSettingsFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const std::string old = Record(0x00, 0x03);
    // The steps of a write in their order; each one fails once, in a directory of its own.
    for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Fsync, FileOp::Rename}) {
        TempDir dir;
        WriteFile(dir / "RODURADA.INI", old);
        dos::FileSnapshot seen;
        ASSERT_EQ(ReadBoardSettingsSnapshot(dir.Path(), seen), 0);
        {
            // The snapshot is taken before the fault is set, so the first Open that fails belongs
            // to the write. The block ends the fault before the files are examined.
            dos::ScopedFaultFs fs;
            fs->FailNth(op, 1, op == FileOp::Write ? ENOSPC : EIO);
            EXPECT_EQ(WriteBoardSettingsFile(dir.Path(), MakeBoardSettingsRecord(0x220), seen), -1)
                << static_cast<int>(op);
            EXPECT_TRUE(fs->Fired()) << static_cast<int>(op);
        }
        EXPECT_EQ(ReadFile(dir / "RODURADA.INI"), old) << static_cast<int>(op);
        EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.IN~")) << static_cast<int>(op);
    }
}

TEST(BoardSettingsFile, WritesOnlyOverTheFileItRead) {
    struct Case {
        const char *what;
        // The change made between snapshot and write. Null stands for the case that starts without
        // a file and then gets one.
        std::function<void(const std::string &path)> meanwhile;
    } cases[] = {
        {"another address saved", [](const std::string &p) { WriteFile(p, Record(0x00, 0x03)); }},
        {"the file removed", [](const std::string &p) { std::filesystem::remove(p); }},
        {"a file made where there was none", nullptr},
    };
    for (const auto &c : cases) {
        TempDir dir;
        const std::string path = dir / "RODURADA.INI";
        if (c.meanwhile)
            WriteFile(path, Record(0x20, 0x02));
        dos::FileSnapshot seen;
        // Having no file is also a state that can be remembered: the snapshot succeeds, and a file
        // that appears later counts as a change.
        ASSERT_EQ(ReadBoardSettingsSnapshot(dir.Path(), seen), 0);
        if (c.meanwhile)
            c.meanwhile(path);
        else
            WriteFile(path, Record(0x00, 0x02));
        const bool existed = std::filesystem::exists(path);
        const std::string before = existed ? ReadFile(path) : "";
        EXPECT_EQ(WriteBoardSettingsFile(dir.Path(), MakeBoardSettingsRecord(0x320), seen),
                  BOARD_SETTINGS_CHANGED)
            << c.what;
        // For the removed file this means that the write must not create it again.
        EXPECT_EQ(std::filesystem::exists(path), existed) << c.what;
        if (existed) {
            EXPECT_EQ(ReadFile(path), before) << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.IN~")) << c.what;
    }
}

} // namespace
