// Temporary names beside a file, from the task number: the file's own name cut at its
// last dot, and a name part the file system can hold.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "app/filecrypt/temp_names.h"

namespace {

TEST(MakeTempName, CutsTheFilesOwnNameAtItsLastDot) {
    const std::string longName(255, 'n');
    const std::string longStem = std::string(251, 's') + ".txt";
    // 250 one-byte characters and then a two-byte one that the cut must not split.
    const std::string utf8Name = std::string(250, 'u') + "\xc3\xa4" + "z";
    struct Case {
        std::string path;
        std::uint8_t number;
        std::string name;
    };
    const Case cases[] = {
        {"/DOCS/BRIEF.TXT", 0x3A, "/DOCS/BRIEF.$3A"},
        {"/README", 0x3A, "/README.$3A"},
        {"/A.B/README", 0x3A, "/A.B/README.$3A"},
        {"/home/anna.berg/Makefile", 0x07, "/home/anna.berg/Makefile.$07"},
        {"/v1.0/notes", 0x3C, "/v1.0/notes.$3C"},
        {"/d/archive.tar.gz", 0x10, "/d/archive.tar.$10"},
        {"/DOCS/BRIEF.TXT", 0xFF, "/DOCS/BRIEF.$FF"},
        {"/x/.hidden", 0x05, "/x/.$05"},
        {"relative.txt", 0x01, "relative.$01"},
        {"/d/" + longName, 0x01, "/d/" + std::string(251, 'n') + ".$01"},
        {"/d/" + longStem, 0x01, "/d/" + std::string(251, 's') + ".$01"},
        {"/d/" + utf8Name, 0x01, "/d/" + std::string(250, 'u') + ".$01"},
    };
    for (const Case &c : cases) {
        const std::string name = MakeTempName(c.path, c.number);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_LE(name.size() - name.rfind('/') - 1, 255u) << c.path;
    }
}

TEST(TaskNumber, IsTheProcessIdUnlessATestSetsIt) {
    EXPECT_EQ(TaskNumber(), static_cast<std::uint8_t>(::getpid() & 0xFF));
    SetTaskNumber(0x3C);
    EXPECT_EQ(TaskNumber(), 0x3C);
    SetTaskNumber(-1);
    EXPECT_EQ(TaskNumber(), static_cast<std::uint8_t>(::getpid() & 0xFF));
}

} // namespace
