// Several velmcrypt runs on one key file at once: no change that was reported is lost,
// and a reader meanwhile always finds a whole key file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "tests/cli/velmcrypt_runner.h"

namespace {

using Args = std::vector<std::string>;

// printf into a string (g++ 12 warns wrongly on some "text" + std::to_string(n)).
template <class... T> std::string Text(const char *format, T... values) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

constexpr const char *kChanged = "Die Schlüsseldatei wurde inzwischen von einem anderen Programm "
                                 "geändert. Bitte starten Sie VELM-Crypt neu.";

class KeyFileRace : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(velm.Run({"passwd"}, "geheim1\ngeheim1\n").status, 0);
        WriteFile(Input("old"), "geheim1\n");
        WriteFile(Input("passwd"), "geheim1\nneues12\nneues12\n");
    }
    std::string Input(const char *name) const { return velm.Dir() / Text("in-%s", name); }
    // The names of the keys on disk, read with `password`; empty when it does not open.
    std::set<std::string> KeysOnDisk(const std::string &password) const {
        Configuration c(velm.Dir().Path());
        std::set<std::string> names;
        if (c.ReadKeyHeader() != 0 || c.CheckPassword(password) != 1 || c.LoadKeys() != 0)
            return names;
        for (int i = 0; i < c.KeyCount(); ++i)
            names.insert(std::string(KeyTextOf(c.KeyName(i))));
        return names;
    }
    // Whether a run is waiting for the program directory's lock.
    static bool WaitsForTheLock(pid_t pid) {
        std::ifstream locks("/proc/locks");
        const std::string waiting = Text(" %d ", static_cast<int>(pid));
        for (std::string line; std::getline(locks, line);)
            if (line.find("->") != std::string::npos && line.find("FLOCK") != std::string::npos &&
                line.find(waiting) != std::string::npos)
                return true;
        return false;
    }
    static bool Has(const std::string &text, const std::string &part) {
        return text.find(part) != std::string::npos;
    }
    VelmcryptCopy velm;
};

TEST_F(KeyFileRace, SixKeysAddedAtOnceAreAllThereAndTheFileIsAlwaysWhole) {
    for (int round = 0; round < 5; ++round) {
        std::vector<VelmcryptCopy::Started> runs;
        std::vector<std::string> names;
        for (int k = 0; k < 6; ++k) {
            names.push_back(Text("R%dK%d", round, k));
            runs.push_back(
                velm.Start({"keys", "add", names.back(), "--generate"}, Input("old"), 60));
        }
        // A reader polling meanwhile.
        int reads = 0, broken = 0;
        bool done = false;
        std::thread reader([&] {
            while (!done) {
                ++reads;
                Configuration c(velm.Dir().Path());
                if (c.ReadKeyHeader() != 0 || c.CheckPassword("GEHEIM1") != 1 ||
                    c.LoadKeys() != 0 || c.KeyFileDamaged())
                    ++broken;
            }
        });
        std::vector<std::string> created;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            CliResult r = velm.Finish(runs[k]);
            if (Has(r.out, "erzeugt"))
                created.push_back(names[k]);
            EXPECT_TRUE(r.status == 0 || Has(r.err, kChanged)) << r.err;
            EXPECT_EQ(r.status == 0, Has(r.out, "erzeugt")) << r.out << r.err;
        }
        done = true;
        reader.join();
        EXPECT_GT(reads, 0);
        EXPECT_EQ(broken, 0) << "round " << round;
        const std::set<std::string> onDisk = KeysOnDisk("GEHEIM1");
        for (const std::string &name : created)
            EXPECT_TRUE(onDisk.count(name)) << name << " was reported but is not there";
        // One at a time under the lock, each after reading the file again: all get in.
        EXPECT_EQ(created.size(), 6u) << "round " << round;
        CliResult list = velm.Run({"keys", "list"}, "geheim1\n");
        for (const std::string &name : created)
            EXPECT_TRUE(Has(list.out, "\"" + name + "\"")) << list.out;
        // Room for the next round: the table holds 16 keys.
        for (const std::string &name : created)
            ASSERT_EQ(velm.Run({"keys", "remove", name}, "geheim1\n").status, 0);
    }
}

TEST_F(KeyFileRace, APasswordChangeAndAKeyAddedAtOnceLoseNothingThatWasReported) {
    const std::string lockPath = velm.Dir() / "RODURADA.LCK";
    for (int order = 0; order < 4; ++order) {
        const std::string name = Text("Neu%d", order);
        // Both are held at the lock, then let go together; the order between them is the
        // kernel's.
        int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        const std::string password = order == 0 ? "geheim1" : "neues12";
        WriteFile(Input("now"), password + "\n");
        WriteFile(Input("passwd"), password + "\nneues12\nneues12\n");
        Args add{"keys", "add", name, "--hex=0123456789ABCD"};
        VelmcryptCopy::Started first, second;
        if (order % 2 == 0) {
            first = velm.Start(add, Input("now"), 60);
            second = velm.Start({"passwd"}, Input("passwd"), 60);
        } else {
            first = velm.Start({"passwd"}, Input("passwd"), 60);
            second = velm.Start(add, Input("now"), 60);
        }
        for (int i = 0; i < 1000 && !(WaitsForTheLock(first.pid) && WaitsForTheLock(second.pid));
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(WaitsForTheLock(first.pid) && WaitsForTheLock(second.pid));
        ::close(lock);
        CliResult a = velm.Finish(first), b = velm.Finish(second);
        const CliResult &added = order % 2 == 0 ? a : b, &changed = order % 2 == 0 ? b : a;

        const std::set<std::string> keys = KeysOnDisk("NEUES12");
        // The password change cannot be refused: it reads the file again under the lock.
        EXPECT_EQ(changed.status, 0) << changed.err;
        EXPECT_TRUE(Has(changed.out, "Das Passwort ist geändert.")) << changed.out;
        if (added.status == 0) {
            EXPECT_TRUE(Has(added.out, "erzeugt"));
            EXPECT_TRUE(keys.count(name)) << "a key reported as created is lost";
        } else {
            EXPECT_EQ(added.status, 1);
            EXPECT_TRUE(Has(added.err, kChanged)) << added.err;
            EXPECT_FALSE(Has(added.out, "erzeugt"));
            EXPECT_FALSE(keys.count(name));
        }
        // The password that was reported as set opens the file.
        Configuration c(velm.Dir().Path());
        ASSERT_EQ(c.ReadKeyHeader(), 0);
        EXPECT_EQ(c.CheckPassword("NEUES12"), 1);
    }
}

} // namespace
