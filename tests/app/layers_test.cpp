// The layers of app/README.md, read from the sources: a folder includes only folders on
// lower lines, and on its own line only the few that README names. A new folder needs
// its line there and here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The line of each folder, from the libraries (0) to the top (4).
const std::map<std::string, int> kLine = {
    {"softcipher", 0},    {"boardlib", 0},     {"platform/board", 0}, {"shared", 0},
    {"platform/text", 1}, {"platform/dos", 1}, {"platform/kit", 1},   {"app/cipher", 2},
    {"app/logfile", 2},   {"app/ui", 2},       {"app/resources", 2},  {"app/keys", 3},
    {"app/filecrypt", 3}, {"app/hardware", 3}, {"app/shell", 4},      {"cli", 4},
    {"app", 4}, // the entry function
};

// Includes within a line of the program's own folders.
const std::set<std::pair<std::string, std::string>> kAlongTheLine = {
    {"app/logfile", "app/cipher"}, // the result code of a failed write
    {"app/ui", "app/resources"},   // the window names
    {"app/hardware", "app/keys"},  // the Configuration
    {"app", "app/shell"},          // the entry function starts the shell
};

// The folder a path (from the top of the tree) belongs to: two levels under app/ and
// platform/, one elsewhere.
std::string FolderOf(const std::string &path) {
    const std::size_t first = path.find('/');
    if (first == std::string::npos)
        return "";
    const std::string top = path.substr(0, first);
    if (top != "app" && top != "platform")
        return top;
    const std::size_t second = path.find('/', first + 1);
    return second == std::string::npos ? top : path.substr(0, second);
}

// Every "folder -> folder" include of the product code.
std::map<std::pair<std::string, std::string>, std::string> Includes() {
    std::map<std::pair<std::string, std::string>, std::string> edges; // edge -> one file
    const fs::path root = VELM_SOURCE_DIR;
    for (const char *top : {"app", "cli", "platform", "softcipher", "boardlib", "shared"}) {
        for (const auto &entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc"))
                continue;
            const std::string file = fs::relative(entry.path(), root).string();
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                const std::string lead = "#include \"";
                if (line.rfind(lead, 0) != 0)
                    continue;
                const std::string target =
                    line.substr(lead.size(), line.find('"', lead.size()) - lead.size());
                const std::string from = FolderOf(file), to = FolderOf(target);
                if (from != to)
                    edges.emplace(std::make_pair(from, to), file);
            }
        }
    }
    return edges;
}

TEST(Layers, EveryIncludeGoesDownOrAlongTheLineAsTheReadmeSays) {
    const auto edges = Includes();
    ASSERT_FALSE(edges.empty());
    for (const auto &[edge, file] : edges) {
        const auto &[from, to] = edge;
        SCOPED_TRACE(file + " includes " + to);
        ASSERT_TRUE(kLine.count(from)) << from << " has no line";
        ASSERT_TRUE(kLine.count(to)) << to << " has no line";
        const int a = kLine.at(from), b = kLine.at(to);
        EXPECT_LE(b, a) << from << " reaches up to " << to;
        if (a == b && a >= 2) {
            EXPECT_TRUE(kAlongTheLine.count(edge)) << from << " and " << to << " share a line";
        }
        EXPECT_FALSE(edges.count({to, from})) << from << " and " << to << " include each other";
    }
}

TEST(Layers, FolderOfAPath) {
    EXPECT_EQ(FolderOf("app/keys/configuration.h"), "app/keys");
    EXPECT_EQ(FolderOf("app/main.cpp"), "app");
    EXPECT_EQ(FolderOf("platform/kit/window.h"), "platform/kit");
    EXPECT_EQ(FolderOf("softcipher/circuitgen/gen.cpp"), "softcipher");
    EXPECT_EQ(FolderOf("cli/main.cpp"), "cli");
    EXPECT_EQ(FolderOf("main.cpp"), "");
}

} // namespace
