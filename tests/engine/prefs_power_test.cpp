// The preference store on a disk that fails: full, or losing power at a random write (see
// fault_vfs.h). Each test runs in its own temporary folder.
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "fault_vfs.h"

namespace {

namespace fs = std::filesystem;
using pounce::PreferenceStore;
using pounce::testing::FaultVfs;

// What the store should hold: key -> int, float or text.
using Stored = std::variant<int, float, std::string>;
using Snapshot = std::map<std::string, Stored>;

class PrefsPowerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // On a memory file system when there is one: these tests sync thousands of times.
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "prefs_power_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<PreferenceStore> open() {
        return PreferenceStore::open(path_,
                                     [this](const std::string& line) { reports_.push_back(line); });
    }
    void clearFolder() {
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove_all(e.path());
    }

    std::string dir_;
    std::string path_;
    std::vector<std::string> reports_;
};

// "ok", or what integrity_check found, read with a plain connection.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return result;
}

// An int value as the file holds it, read with a plain connection; -1 if absent.
int storedInt(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    int result = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) result = sqlite3_column_int(q, 0);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return result;
}

bool holds(const PreferenceStore& p, const Snapshot& want, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
        auto it = want.find(k);
        if (it == want.end()) {
            if (p.HasKey(k)) return false;
            continue;
        }
        if (!p.HasKey(k)) return false;
        if (const int* i = std::get_if<int>(&it->second); i && p.GetInt(k, ~*i) != *i) return false;
        if (const float* f = std::get_if<float>(&it->second); f && p.GetFloat(k, -1.0f) != *f)
            return false;
        if (const auto* s = std::get_if<std::string>(&it->second); s && p.GetString(k, "?") != *s)
            return false;
    }
    return true;
}

// A player's progress saved again and again: a few keys changed per Save, long texts that
// span pages, deletions, and the store closed and opened again twice (which checkpoints
// the WAL into the file and removes it). After each Save that returned, `saves` gains the
// state it saved.
struct Workload {
    static constexpr int kSessions = 3;
    static constexpr int kSavesPerSession = 10;
    std::vector<std::string> keys;
    explicit Workload() {
        for (int k = 0; k < 12; ++k)
            keys.push_back("key" + std::to_string(k));
    }
    // Runs until done or until `stop()` says the power is gone.
    template <class Open, class Stop>
    void run(std::uint32_t seed, Open open, Stop stop, std::vector<Snapshot>& saves) {
        std::mt19937 rng(seed);
        Snapshot state;
        saves.assign(1, state);
        for (int session = 0; session < kSessions; ++session) {
            auto p = open();
            for (int s = 0; s < kSavesPerSession; ++s) {
                const int changes = 1 + static_cast<int>(rng() % 4);
                for (int c = 0; c < changes; ++c) {
                    const std::string& key = keys[rng() % keys.size()];
                    switch (rng() % 4) {
                        case 0: {
                            const int v = static_cast<int>(rng());
                            p->SetInt(key, v);
                            state[key] = v;
                            break;
                        }
                        case 1: {
                            const float v = static_cast<float>(rng() % 100000) / 7.0f;
                            p->SetFloat(key, v);
                            state[key] = v;
                            break;
                        }
                        case 2: {
                            std::string v(rng() % 6000, static_cast<char>('a' + rng() % 26));
                            p->SetString(key, v);
                            state[key] = v;
                            break;
                        }
                        default:
                            p->DeleteKey(key);
                            state.erase(key);
                    }
                }
                p->Save();
                if (stop()) return;
                saves.push_back(state);
            }
        }
    }
};

TEST_F(PrefsPowerTest, AfterAPowerLossAtAnyWriteTheStoreHoldsOneEarlierSave) {
    // PREFS_POWER_LOSS_POINTS=N runs N points instead of 1,000.
    const char* env = std::getenv("PREFS_POWER_LOSS_POINTS");
    const int points = env ? std::atoi(env) : 1000;
    Workload work;

    // How many writes the whole workload makes, to pick the points among them.
    std::int64_t total = 0;
    {
        FaultVfs vfs;
        std::vector<Snapshot> saves;
        work.run(
            0, [&] { return open(); }, [] { return false; }, saves);
        total = vfs.writes();
    }
    ASSERT_GT(total, 50);

    std::mt19937 pick(20240611);
    int rolledBack = 0, recent = 0;
    for (int point = 0; point < points; ++point) {
        SCOPED_TRACE("point " + std::to_string(point));
        clearFolder();
        reports_.clear();
        const std::uint32_t seed = static_cast<std::uint32_t>(point + 1);
        const std::int64_t at = 1 + static_cast<std::int64_t>(pick() % total);
        std::vector<Snapshot> saves;
        {
            FaultVfs vfs;
            vfs.cutPowerAtWrite(at);
            work.run(
                seed, [&] { return open(); }, [&] { return vfs.powerIsCut(); }, saves);
            vfs.losePower(seed);
        }
        reports_.clear();  // what the store said while the power was going
        auto p = open();
        ASSERT_TRUE(reports_.empty()) << reports_.front();
        ASSERT_EQ(integrity(path_), "ok");
        // One Save's state, never a mix; the one that was running when the power went counts
        // as an earlier Save only if it had reached the disk.
        int found = -1;
        for (int i = static_cast<int>(saves.size()) - 1; i >= 0 && found < 0; --i)
            if (holds(*p, saves[static_cast<std::size_t>(i)], work.keys)) found = i;
        ASSERT_GE(found, 0) << "the store holds no state that a Save left";
        if (found == static_cast<int>(saves.size()) - 1)
            ++recent;
        else
            ++rolledBack;
        // And it goes on working.
        p->SetInt("after", point);
        p->Save();
        p.reset();
        EXPECT_EQ(open()->GetInt("after", -1), point);
    }
    std::printf(
        "    %d power-loss points over %lld writes: %d kept the last Save, %d rolled "
        "back to an earlier one\n",
        points, static_cast<long long>(total), recent, rolledBack);
}

// A disk that is full (writes that grow a file fail) or fails every write: each run of failed
// Saves is reported once, nothing is lost in memory, the file keeps the last Save that
// succeeded, and the next Save that can write succeeds.
TEST_F(PrefsPowerTest, SavesThatCannotWriteLoseNothingAndTheNextOneThatCanSucceeds) {
    struct Case {
        const char* name;
        void (FaultVfs::*fail)(bool);
    };
    const Case cases[] = {{"full disk", &FaultVfs::setDiskFull},
                          {"write errors", &FaultVfs::setWritesFail}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        reports_.clear();
        FaultVfs vfs;
        auto p = open();
        p->SetInt("coins", 100);
        p->SetString("Isshotgun", "EQUIPED");
        p->Save();
        ASSERT_TRUE(reports_.empty());

        (vfs.*c.fail)(true);
        // Values big enough that the Saves must grow the files.
        p->SetInt("coins", 130);
        p->SetString("help", std::string(20000, 'h'));
        p->DeleteKey("Isshotgun");
        p->Save();
        ASSERT_EQ(reports_.size(), 1u);
        std::printf("    report: %s\n", reports_[0].c_str());
        EXPECT_NE(reports_[0].find("the next Save tries again"), std::string::npos) << reports_[0];
        p->SetInt("coins", 160);
        p->Save();
        EXPECT_EQ(reports_.size(), 1u);  // reported once while the disk stays as it is
        EXPECT_EQ(p->GetInt("coins"), 160);
        EXPECT_EQ(p->GetString("help").size(), 20000u);
        EXPECT_FALSE(p->HasKey("Isshotgun"));
        // Meanwhile the file is sound and holds the last Save that succeeded.
        EXPECT_EQ(integrity(path_), "ok");
        EXPECT_EQ(storedInt(path_, "coins"), 100);

        (vfs.*c.fail)(false);
        p->Save();
        EXPECT_EQ(reports_.size(), 1u);
        p.reset();
        auto q = open();
        EXPECT_EQ(q->GetInt("coins"), 160);
        EXPECT_EQ(q->GetString("help").size(), 20000u);
        EXPECT_FALSE(q->HasKey("Isshotgun"));
        EXPECT_EQ(integrity(path_), "ok");
    }
}

}  // namespace

// A disk already full when the game starts: the store is still read (SQLite cannot make the
// shared-memory file it wants for that), the game plays on its values, the one line says that
// saves will fail, and the first Save once there is room writes everything changed meanwhile.
namespace {

TEST_F(PrefsPowerTest, ADiskFullAtOpenPlaysOnTheStoredValuesAndSavesOnceThereIsRoom) {
    {
        auto p = open();
        p->SetInt("coins", 10);
        p->SetString("Isshotgun", "EQUIPED");
        p->SetFloat("sens", 4.0f);
        p->Save();
    }
    ASSERT_TRUE(reports_.empty());
    FaultVfs vfs;
    vfs.setDiskFull(true);
    {
        auto p = open();
        ASSERT_EQ(reports_.size(), 1u);
        std::printf("    report: %s\n", reports_[0].c_str());
        EXPECT_NE(reports_[0].find("no room on the disk"), std::string::npos) << reports_[0];
        EXPECT_NE(reports_[0].find("saves will fail until there is room"), std::string::npos)
            << reports_[0];
        EXPECT_EQ(p->GetInt("coins"), 10);
        EXPECT_EQ(p->GetString("Isshotgun"), "EQUIPED");

        p->SetInt("coins", 40);
        p->DeleteKey("Isshotgun");
        p->Save();  // still full: tries, fails, says nothing more
        EXPECT_EQ(reports_.size(), 1u);

        vfs.setDiskFull(false);
        p->SetString("help", "HELP");
        p->Save();
        ASSERT_EQ(reports_.size(), 2u);
        EXPECT_NE(reports_[1].find("room on the disk again"), std::string::npos) << reports_[1];
        EXPECT_EQ(storedInt(path_, "coins"), 40);
    }
    auto p = open();
    EXPECT_EQ(reports_.size(), 2u);
    EXPECT_EQ(p->GetInt("coins"), 40);
    EXPECT_FALSE(p->HasKey("Isshotgun"));
    EXPECT_EQ(p->GetString("help"), "HELP");
    EXPECT_EQ(p->GetFloat("sens"), 4.0f);
    EXPECT_EQ(integrity(path_), "ok");
}

// The same for a store that does not exist yet: its file and table are made with the first Save
// once there is room.
TEST_F(PrefsPowerTest, ANewStoreOnAFullDiskIsMadeOnceThereIsRoom) {
    FaultVfs vfs;
    vfs.setDiskFull(true);
    {
        auto p = open();
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find("no room on the disk"), std::string::npos) << reports_[0];
        p->SetInt("coins", 30);
        p->Save();
        vfs.setDiskFull(false);
        p->SetInt("currlevel1", 2);
        p->Save();
        EXPECT_EQ(reports_.size(), 2u);
    }
    auto p = open();
    EXPECT_EQ(reports_.size(), 2u);
    EXPECT_EQ(p->GetInt("coins"), 30);
    EXPECT_EQ(p->GetInt("currlevel1"), 2);
}

}  // namespace
