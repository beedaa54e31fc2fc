#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "platform/dos/fault_file_system.h"
#include "tests/app/keys/key_table_text.h"
#include "tests/platform/dos/temp_dir.h"

namespace {

using dos::FileOp;

// The table a fresh start finds in the directory, after the password.
std::string TableOnDisk(const std::string &dir) {
    Configuration fresh(dir);
    if (fresh.ReadKeyHeader() != 0 || fresh.CheckPassword("GEHEIM") != 1 || fresh.LoadKeys() != 0)
        return "<unreadable>";
    if (fresh.KeyFileDamaged())
        return "<damaged>";
    return NamesOf(fresh);
}

void Restore(const std::string &path, const std::string &bytes) {
    ::chmod(path.c_str(), 0600);
    WriteFile(path, bytes);
    ::chmod(path.c_str(), 0400);
}

// Every file-system call that SaveKeys makes fails in turn. After each fault the key
// file is the old or the new image, complete; SaveKeys says 0 exactly when it is the
// new one, and a fresh start loads exactly the matching table.
TEST(KeyFileFaults, EveryStepOfSaveKeysLeavesTheOldOrTheNewFile) {
    TempDir dir;
    const std::string keyPath = dir / "RODURADA.KEY";
    Configuration config(dir.Path());
    config.SetPassword("GEHEIM");
    char name[16], phrase[16] = {};
    const std::uint8_t value[8] = {0x01, 0x02, 0x04, 0x07, 0x08, 0x0B, 0x0D, 0x0E};
    SetKeyText(name, "Alt");
    config.AddKey(KEY_KIND_VALUE, name, phrase, value);
    ASSERT_EQ(config.SaveKeys(), 0);
    const std::string oldImage = ReadFile(keyPath);
    SetKeyText(name, "Neu");
    config.AddKey(KEY_KIND_VALUE, name, phrase, value);
    ASSERT_EQ(config.SaveKeys(), 0);
    const std::string newImage = ReadFile(keyPath);
    ASSERT_NE(oldImage, newImage);

    const FileOp ops[] = {FileOp::Open,   FileOp::Read,  FileOp::Write,
                          FileOp::Fsync,  FileOp::Close, FileOp::Rename,
                          FileOp::Unlink, FileOp::Chmod, FileOp::Stat};
    int faults = 0;
    for (FileOp op : ops) {
        for (int n = 1;; ++n) {
            Restore(keyPath, oldImage);
            // A writer that has read the old file and adds "Neu": its image is the new one.
            Configuration writer(dir.Path());
            ASSERT_EQ(writer.ReadKeyHeader(), 0);
            ASSERT_EQ(writer.CheckPassword("GEHEIM"), 1);
            ASSERT_EQ(writer.LoadKeys(), 0);
            writer.AddKey(KEY_KIND_VALUE, name, phrase, value);
            int result;
            bool fired;
            {
                dos::ScopedFaultFs fs;
                fs->FailNth(op, n, op == FileOp::Write ? ENOSPC : EIO);
                result = writer.SaveKeys();
                fired = fs->Fired();
            }
            const std::string onDisk = ReadFile(keyPath);
            SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " call " +
                         std::to_string(n));
            ASSERT_TRUE(onDisk == oldImage || onDisk == newImage) << onDisk.size() << " bytes";
            EXPECT_EQ(result == 0, onDisk == newImage);
            EXPECT_EQ(TableOnDisk(dir.Path()), onDisk == newImage ? "Alt,Neu," : "Alt,");
            EXPECT_FALSE(std::filesystem::exists(dir / "RODURADA.KE~"));
            if (!fired) {
                EXPECT_EQ(result, 0);
                break;
            }
            ++faults;
        }
    }
    EXPECT_GE(faults, 6); // open, write, fchmod, fsync, close, rename at the least
}

TEST(KeyFileFaults, TemporaryFileThatCannotBeCreatedLeavesTheKeyFile) {
    TempDir dir;
    Configuration config(dir.Path());
    config.SetPassword("GEHEIM");
    ASSERT_EQ(config.SaveKeys(), 0);
    const std::string before = ReadFile(dir / "RODURADA.KEY");
    config.SetPassword("ANDERES");
    {
        dos::ScopedFaultFs fs;
        fs->FailNth(FileOp::Open, 1, EACCES, true);
        EXPECT_EQ(config.SaveKeys(), -1);
    }
    EXPECT_EQ(ReadFile(dir / "RODURADA.KEY"), before);
}

} // namespace
