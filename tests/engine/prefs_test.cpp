// Tests of the preference store (engine/prefs). They use PreferenceStore directly, never the
// Engine, each in its own temporary folder.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace fs = std::filesystem;
using pounce::PreferenceStore;

namespace {

// ---------------------------------------------------------------------------------------------
// Helpers

std::string readFile(const std::string& path) {
    // A file that is missing or cannot be opened gives an empty string, the same as an empty file.
    // The newer-version test relies on this when it accepts either state for the -wal.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Truncation makes the file hold exactly the given bytes, whatever was there before. The
    // stream flushes and closes when it goes out of scope, so the next open sees them all.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string pseudoRandomBytes(std::size_t n, std::uint32_t seed) {
    std::string s(n, '\0');
    for (auto& c : s) {
        // Unsigned arithmetic wraps modulo 2^32, so one seed gives the same bytes on every run and
        // a failing damage case can be repeated. The top byte is taken because the low bits of
        // such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    // Comparing bits instead of values tells -0.0f (0x80000000) from 0.0f (0), which == calls
    // equal, and would also show a lost last bit.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct FileStamp {
    // The defaults stand for a missing file, so two stamps of a file that is absent both times
    // compare equal.
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp(const std::string& path) {
    struct stat st;
    // Any failure of stat, not just a missing file, gives the "does not exist" stamp.
    if (::stat(path.c_str(), &st) != 0) return {};
    // Seconds are widened to 64 bits before the multiplication, so the nanosecond total does not
    // overflow where time_t is 32 bits.
    return {true, static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Runs SQL on a file with a plain SQLite connection (to build foreign or damaged files).
void sqlOn(const std::string& path, const std::string& sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    // A failing ASSERT returns from this helper, not from the test that called it. The caller goes
    // on unless it checks HasFatalFailure() itself.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the WAL into the database file and deletes it.
    // With this switch the -wal stays behind, as after a killed process.
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* err = nullptr;
    // sqlite3_exec runs all the statements in the string in order and stops at the first that
    // fails. The message is allocated by SQLite, so it goes back through sqlite3_free, which
    // accepts null when there was no error.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Counts commits made to `path` by other connections (PRAGMA data_version).
struct CommitWatcher {
    // Owned by the watcher and closed in its destructor, so hand a watcher on by reference rather
    // than by copy.
    sqlite3* db = nullptr;
    explicit CommitWatcher(const std::string& path) {
        // One connection stays open for the watcher's whole life, because data_version values can
        // be compared only when they come from the same connection.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~CommitWatcher() { sqlite3_close(db); }
    // The number has no meaning by itself: a test keeps one result and checks whether a later one
    // is equal. It moves when another connection commits and not for this connection's own
    // changes; -1 means the query gave no row.
    std::int64_t version() {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &q, nullptr);
        std::int64_t v = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
        // Finalizing ends the read that the step began, so the watcher holds no old snapshot that
        // could keep a checkpoint from completing.
        sqlite3_finalize(q);
        return v;
    }
};

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // of its own; afterwards it holds the real folder name. If it fails, the ASSERT in SetUp
        // makes gtest skip the test body.
        std::string pattern = (fs::temp_directory_path() / "prefs_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        // Undo permission tests so the folder can be removed.
        for (auto& e : fs::recursive_directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        // With an error_code, remove_all reports a failure by its return value instead of
        // throwing, so a leftover file does not fail a test whose checks passed.
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<PreferenceStore> open(const std::string& path) {
        // The reporter keeps a pointer to the fixture, so a store opened here must be destroyed
        // before the fixture is. Stores held in locals of the test body meet this.
        return PreferenceStore::open(path,
                                     [this](const std::string& line) { reports_.push_back(line); });
    }
    std::unique_ptr<PreferenceStore> open() { return open(path_); }

    std::string dir_;
    std::string path_;
    // Lines gather over all the opens of one test. A count that stays the same after a reopen
    // therefore proves that the reopen reported nothing.
    std::vector<std::string> reports_;
};

// ---------------------------------------------------------------------------------------------
// Kinds and defaults

struct KindCase {
    const char* name;
    // Writes the value under the given key. It can be called again on another store, since each
    // closure keeps its own copy of the value.
    std::function<void(PreferenceStore&, std::string_view)> set;
    // Each case fills exactly one of the three optionals, the one of the kind written. The two
    // empty ones mark the getters that must answer with the caller's default.
    std::optional<int> i;
    std::optional<float> f;
    std::optional<std::string> s;
};

std::vector<KindCase> kindCases() {
    auto setI = [](int v) {
        return [v](PreferenceStore& p, std::string_view k) { p.SetInt(k, v); };
    };
    auto setF = [](float v) {
        return [v](PreferenceStore& p, std::string_view k) { p.SetFloat(k, v); };
    };
    // The string is captured by value with its length, so embedded NULs and bytes that are not
    // UTF-8 reach SetString unchanged.
    auto setS = [](std::string v) {
        return [v](PreferenceStore& p, std::string_view k) { p.SetString(k, v); };
    };
    const float inf = std::numeric_limits<float>::infinity();
    // In "string empty" the last member is an engaged optional holding "", not an empty optional:
    // GetString must then return "" and not the default. "string embedded nul" passes its length
    // 3, as a plain literal would stop at "a". 1e-45f rounds to the smallest positive float, which
    // is lost if anything flushes denormals to zero.
    std::vector<KindCase> cases = {
        {"int zero", setI(0), 0, {}, {}},
        {"int 42", setI(42), 42, {}, {}},
        {"int -1", setI(-1), -1, {}, {}},
        {"int min", setI(INT_MIN), INT_MIN, {}, {}},
        {"int max", setI(INT_MAX), INT_MAX, {}, {}},
        {"float zero", setF(0.0f), {}, 0.0f, {}},
        {"float -0", setF(-0.0f), {}, -0.0f, {}},
        {"float 0.1", setF(0.1f), {}, 0.1f, {}},
        {"float pi", setF(3.14159274f), {}, 3.14159274f, {}},
        {"float integral", setF(12.0f), {}, 12.0f, {}},
        {"float denormal", setF(1e-45f), {}, 1e-45f, {}},
        {"float min", setF(FLT_MIN), {}, FLT_MIN, {}},
        {"float max", setF(FLT_MAX), {}, FLT_MAX, {}},
        {"float -max", setF(-FLT_MAX), {}, -FLT_MAX, {}},
        {"float inf", setF(inf), {}, inf, {}},
        {"float -inf", setF(-inf), {}, -inf, {}},
        {"string empty", setS(""), {}, {}, ""},
        {"string true", setS("true"), {}, {}, "true"},
        {"string True", setS("True"), {}, {}, "True"},
        {"string digits", setS("0"), {}, {}, "0"},
        {"string float-like", setS("1.5"), {}, {}, "1.5"},
        {"string unicode", setS("h\xc3\xa9llo \xe2\x9c\x93"), {}, {}, "h\xc3\xa9llo \xe2\x9c\x93"},
        {"string embedded nul", setS(std::string("a\0b", 3)), {}, {}, std::string("a\0b", 3)},
        {"string invalid utf8", setS("\xff\xfe\x80"), {}, {}, "\xff\xfe\x80"},
        {"string long", setS(std::string(100000, 'x')), {}, {}, std::string(100000, 'x')},
    };
    return cases;
}

void expectCase(const PreferenceStore& p, std::string_view key, const KindCase& c,
                const char* when) {
    // Many cases run through the same checks, so the trace is what tells which value and which
    // stage failed.
    SCOPED_TRACE(std::string(c.name) + " (" + when + ")");
    EXPECT_TRUE(p.HasKey(key));
    // The odd defaults separate "stored" from "absent". For "int zero" the call with -777 must
    // give 0, while for "float pi" it must give -777; the call without a default gives 0 in both
    // cases and could not tell them apart.
    EXPECT_EQ(p.GetInt(key, -777), c.i.value_or(-777));
    EXPECT_EQ(p.GetInt(key), c.i.value_or(0));
    // Compared as bits, so that the -0.0f case fails if its sign is lost.
    EXPECT_EQ(bitsOf(p.GetFloat(key, -7.5f)), bitsOf(c.f.value_or(-7.5f)));
    EXPECT_EQ(bitsOf(p.GetFloat(key)), bitsOf(c.f.value_or(0.0f)));
    EXPECT_EQ(p.GetString(key, "dflt"), c.s.value_or("dflt"));
    EXPECT_EQ(p.GetString(key), c.s.value_or(""));
}

TEST_F(PrefsTest, KindsAndDefaultsInMemory) {
    auto p = open(":memory:");
    auto cases = kindCases();
    // All keys are written before the first is read, so a write that disturbs another key is
    // noticed too.
    for (std::size_t n = 0; n < cases.size(); ++n)
        cases[n].set(*p, "key" + std::to_string(n));
    for (std::size_t n = 0; n < cases.size(); ++n)
        expectCase(*p, "key" + std::to_string(n), cases[n], "memory");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefsTest, KindsAndDefaultsSurviveReopen) {
    auto cases = kindCases();
    {
        auto p = open();
        for (std::size_t n = 0; n < cases.size(); ++n)
            cases[n].set(*p, "key" + std::to_string(n));
        // Values must be readable as soon as they are set, before anything has reached the file.
        for (std::size_t n = 0; n < cases.size(); ++n)
            expectCase(*p, "key" + std::to_string(n), cases[n], "before Save");
        p->Save();
    }
    // The first store was destroyed at the end of its block, so these values can come only from
    // the file.
    auto p = open();
    for (std::size_t n = 0; n < cases.size(); ++n)
        expectCase(*p, "key" + std::to_string(n), cases[n], "after reopen");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefsTest, AbsentKeyGivesDefaults) {
    auto p = open();
    EXPECT_FALSE(p->HasKey("nope"));
    EXPECT_EQ(p->GetInt("nope"), 0);
    EXPECT_EQ(p->GetInt("nope", 5), 5);
    EXPECT_EQ(p->GetFloat("nope"), 0.0f);
    EXPECT_EQ(p->GetFloat("nope", 2.5f), 2.5f);
    EXPECT_EQ(p->GetString("nope"), "");
    EXPECT_EQ(p->GetString("nope", "d"), "d");
}

TEST_F(PrefsTest, NaNIsStoredAsNaN) {
    {
        auto p = open();
        // NaN is unequal even to itself, hence isnan in the checks instead of EXPECT_EQ. SQLite
        // turns a NaN bound as a double into NULL, so a NaN cannot simply pass through the file
        // like other floats.
        p->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(std::isnan(p->GetFloat("nan", 1.0f)));
        p->Save();
    }
    auto p = open();
    EXPECT_TRUE(p->HasKey("nan"));
    EXPECT_TRUE(std::isnan(p->GetFloat("nan", 1.0f)));
    // A NaN is still of the float kind: asking for an int gives the caller's default 3, not a
    // conversion.
    EXPECT_EQ(p->GetInt("nan", 3), 3);
}

TEST_F(PrefsTest, KindMismatchGivesDefaultAndNeverConverts) {
    auto p = open();
    p->SetString("s", "12");
    p->SetInt("i", 12);
    p->SetFloat("f", 12.0f);
    // The stored text "12" reads as a number and 12 would convert exactly to 12.0f, so a getter
    // that converted would return something other than these defaults.
    EXPECT_EQ(p->GetInt("s", -1), -1);
    EXPECT_EQ(p->GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(p->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(p->GetString("i", "d"), "d");
    EXPECT_EQ(p->GetInt("f", -1), -1);
    EXPECT_EQ(p->GetString("f", "d"), "d");
    // A key changes kind when written with another kind.
    p->SetInt("s", 7);
    EXPECT_EQ(p->GetString("s", "d"), "d");
    EXPECT_EQ(p->GetInt("s"), 7);
    p->SetString("i", "now text");
    EXPECT_EQ(p->GetInt("i", -1), -1);
    p->Save();
    // The old store is closed before the new one is opened. With the assignment alone, open()
    // would run first and both stores would hold the file at once.
    p.reset();
    p = open();
    EXPECT_EQ(p->GetInt("s"), 7);
    EXPECT_EQ(p->GetString("s", "d"), "d");
    EXPECT_EQ(p->GetString("i"), "now text");
    EXPECT_EQ(p->GetInt("i", -1), -1);
    EXPECT_EQ(p->GetFloat("f"), 12.0f);
}

TEST_F(PrefsTest, KeysAndStringsAreCaseSensitive) {
    {
        auto p = open();
        p->SetInt("Key", 1);
        p->SetInt("key", 2);
        p->SetInt("KEY", 3);
        p->SetString("flag", "True");
        p->SetString("Flag", "true");
        p->SetInt("", 9);  // the empty key is a key like any other
        // The explicit length 7 keeps the NUL and the three letters after it in the key; from a
        // bare literal the key would be "nul".
        p->SetInt(std::string("nul\0key", 7), 10);
        p->Save();
    }
    auto p = open();
    EXPECT_EQ(p->GetInt("Key"), 1);
    EXPECT_EQ(p->GetInt("key"), 2);
    EXPECT_EQ(p->GetInt("KEY"), 3);
    EXPECT_FALSE(p->HasKey("kEy"));
    EXPECT_EQ(p->GetString("flag"), "True");
    EXPECT_EQ(p->GetString("Flag"), "true");
    EXPECT_NE(p->GetString("flag"), "true");
    EXPECT_EQ(p->GetInt(""), 9);
    EXPECT_EQ(p->GetInt(std::string("nul\0key", 7)), 10);
    // Shows that the key with the NUL was not cut at it, neither in memory nor in the file.
    EXPECT_FALSE(p->HasKey("nul"));
}

// ---------------------------------------------------------------------------------------------
// Persistence

TEST_F(PrefsTest, ManyKeysPersistAcrossReopen) {
    {
        auto p = open();
        for (int n = 0; n < 500; ++n) {
            p->SetInt("i" + std::to_string(n), n * 3);
            p->SetFloat("f" + std::to_string(n), static_cast<float>(n) / 7.0f);
            // The length is n % 50 and the letter cycles through the alphabet: n = 27 gives 27
            // times 'b', and n = 50 gives an empty string, so empty texts are among the stored
            // values as well.
            p->SetString("s" + std::to_string(n),
                         std::string(static_cast<std::size_t>(n % 50), 'a' + n % 26));
        }
        p->Save();
        // A second round of changes to a part of the keys.
        for (int n = 0; n < 500; n += 5)
            p->SetInt("i" + std::to_string(n), -n);
        // The second Save has to replace rows that the first one put in the file, not just add new
        // ones.
        p->Save();
    }
    auto p = open();
    for (int n = 0; n < 500; ++n) {
        // Multiples of 5 carry the second round's value: n = 10 gives -10 and not 30, while n = 11
        // still gives 33.
        EXPECT_EQ(p->GetInt("i" + std::to_string(n)), n % 5 == 0 ? -n : n * 3);
        EXPECT_EQ(bitsOf(p->GetFloat("f" + std::to_string(n))),
                  bitsOf(static_cast<float>(n) / 7.0f));
        EXPECT_EQ(p->GetString("s" + std::to_string(n)),
                  std::string(static_cast<std::size_t>(n % 50), 'a' + n % 26));
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefsTest, ChangesWithoutSaveAreNotWritten) {
    {
        auto p = open();
        p->SetInt("saved", 1);
        p->Save();
        // Neither this change nor the next is followed by a Save, and closing the store does not
        // count as one: the reopened store must show the value 1.
        p->SetInt("saved", 2);
        p->SetInt("unsaved", 3);
    }
    auto p = open();
    EXPECT_EQ(p->GetInt("saved"), 1);
    EXPECT_FALSE(p->HasKey("unsaved"));
}

TEST_F(PrefsTest, DeleteKeyPersists) {
    {
        auto p = open();
        p->SetInt("a", 1);
        p->SetString("b", "two");
        p->SetFloat("c", 3.0f);
        p->Save();
    }
    {
        auto p = open();
        p->DeleteKey("b");
        p->DeleteKey("missing");  // nothing to do
        EXPECT_FALSE(p->HasKey("b"));
        EXPECT_EQ(p->GetString("b", "gone"), "gone");
        p->SetInt("d", 4);
        p->DeleteKey("d");  // set and deleted before any Save
        p->Save();
    }
    {
        auto p = open();
        EXPECT_TRUE(p->HasKey("a"));
        EXPECT_FALSE(p->HasKey("b"));
        EXPECT_TRUE(p->HasKey("c"));
        EXPECT_FALSE(p->HasKey("d"));
        // Deleted and written again in one Save: the new value wins.
        p->DeleteKey("a");
        p->SetString("a", "back");
        p->Save();
    }
    auto p = open();
    EXPECT_EQ(p->GetString("a"), "back");
    // The key held an int until the text replaced it. The default -1 shows that no int is left
    // under the same name.
    EXPECT_EQ(p->GetInt("a", -1), -1);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefsTest, DeleteAllPersists) {
    {
        auto p = open();
        for (int n = 0; n < 50; ++n)
            p->SetInt("k" + std::to_string(n), n);
        p->Save();
    }
    {
        auto p = open();
        EXPECT_TRUE(p->HasKey("k7"));
        p->DeleteAll();
        EXPECT_FALSE(p->HasKey("k7"));
        // Set after DeleteAll but written by the same Save, so the Save has to keep the order: the
        // old rows go and this one stays. Applied the other way round, the deletion would take it
        // too.
        p->SetInt("after", 1);
        p->Save();
    }
    auto p = open();
    for (int n = 0; n < 50; ++n)
        EXPECT_FALSE(p->HasKey("k" + std::to_string(n)));
    EXPECT_EQ(p->GetInt("after"), 1);
}

TEST_F(PrefsTest, SaveWithoutChangeDoesNotTouchTheFile) {
    auto p = open();
    for (int n = 0; n < 100; ++n)
        p->SetInt("k" + std::to_string(n), n);
    p->Save();
    CommitWatcher watcher(path_);
    // Taken after the first Save, as the baseline. Any commit by the store from here on, even one
    // that leaves the values the same, changes the number.
    std::int64_t version = watcher.version();
    // Both files are stamped because in WAL mode a commit lands in the -wal first, while the
    // database file changes at a checkpoint.
    FileStamp db = stamp(path_), wal = stamp(path_ + "-wal");
    ASSERT_TRUE(db.exists);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // mtime would move

    for (int n = 0; n < 1000; ++n)
        p->Save();
    // Writing the values the keys already hold is not a change either.
    p->SetInt("k5", 5);
    p->SetInt("k6", 6);
    p->Save();
    EXPECT_EQ(watcher.version(), version);
    EXPECT_EQ(stamp(path_), db);
    EXPECT_EQ(stamp(path_ + "-wal"), wal);

    // The check itself notices a real change.
    p->SetInt("k5", 55);
    p->Save();
    EXPECT_NE(watcher.version(), version);
    // Only the -wal is expected to differ here: a single small Save goes there, and the database
    // file may stay as it is until a checkpoint.
    EXPECT_NE(stamp(path_ + "-wal"), wal);
}

TEST_F(PrefsTest, MemoryStoreWritesNoFile) {
    auto cwd = fs::current_path();
    // The working folder is moved into the empty test folder so that a file created under a
    // relative name, such as one literally called ":memory:", would show up in the is_empty check
    // below.
    fs::current_path(dir_);
    {
        auto p = open(":memory:");
        p->SetInt("a", 1);
        p->Save();
        p->DeleteKey("a");
        p->SetString("b", "x");
        p->Save();
        EXPECT_EQ(p->GetString("b"), "x");
        EXPECT_FALSE(p->HasKey("a"));
    }
    EXPECT_TRUE(fs::is_empty(dir_));
    // Each memory store is separate and starts empty; nothing of the one before is shared.
    auto p = open(":memory:");
    EXPECT_FALSE(p->HasKey("b"));
    // The working folder belongs to the whole process, so it is put back before TearDown deletes
    // the folder it points to.
    fs::current_path(cwd);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefsTest, EmptyFileIsAFreshStore) {
    // SQLite takes a file of zero bytes for a new database, so this must count as fresh and not as
    // damage: no report and nothing moved aside.
    writeFile(path_, "");
    {
        auto p = open();
        EXPECT_FALSE(p->HasKey("a"));
        p->SetInt("a", 1);
        p->Save();
    }
    auto p = open();
    EXPECT_EQ(p->GetInt("a"), 1);
    EXPECT_TRUE(reports_.empty());
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

TEST_F(PrefsTest, EmptySqliteDatabaseIsAdopted) {
    // Creating and dropping a table leaves a file with a valid header and no tables. The size
    // check below makes sure that this differs from the zero-byte case.
    sqlOn(path_, "CREATE TABLE t(x); DROP TABLE t;");
    ASSERT_GT(fs::file_size(path_), 0u);
    {
        auto p = open();
        p->SetInt("a", 1);
        p->Save();
    }
    auto p = open();
    EXPECT_EQ(p->GetInt("a"), 1);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefsTest, OpenCreatesMissingFolders) {
    std::string nested = dir_ + "/a/b/c/prefs.db";
    {
        auto p = open(nested);
        p->SetInt("x", 1);
        p->Save();
    }
    EXPECT_TRUE(fs::exists(nested));
    // The unnamed store lives until the end of this statement, so it is closed again before the
    // next check.
    EXPECT_EQ(open(nested)->GetInt("x"), 1);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefsTest, DefaultPath) {
    // The value is copied into a string because the pointer from getenv may become invalid at the
    // next setenv. An unset variable gives nullopt, which differs from one set to empty, so
    // restore can bring back either state.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    // The environment is shared by all tests in the process, so both variables are kept here and
    // restored at the end.
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    ::setenv("XDG_DATA_HOME", (dir_ + "/xdg").c_str(), 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), dir_ + "/xdg/pounce/prefs.db");
    {
        auto p = open(PreferenceStore::defaultPath());
        p->SetInt("x", 1);
        p->Save();
    }
    EXPECT_TRUE(fs::exists(dir_ + "/xdg/pounce/prefs.db"));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (dir_ + "/home").c_str(), 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), dir_ + "/home/.local/share/pounce/prefs.db");
    ::setenv("XDG_DATA_HOME", "", 1);  // empty: ignored
    EXPECT_EQ(PreferenceStore::defaultPath(), dir_ + "/home/.local/share/pounce/prefs.db");
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // relative: ignored
    EXPECT_EQ(PreferenceStore::defaultPath(), dir_ + "/home/.local/share/pounce/prefs.db");

    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefsTest, WalIsCheckpointedInTheBackground) {
    auto p = open();
    // 300 keys of 200 bytes spread the table over many pages, so that later one-key Saves touch
    // different pages.
    for (int n = 0; n < 300; ++n)
        p->SetString("k" + std::to_string(n), std::string(200, 'v'));
    p->Save();
    const auto dbBefore = fs::file_size(path_);
    // Writes n itself as the value, so each Save has a real change to commit; a repeated value
    // would be skipped and add nothing to the WAL. The keys go round every 300 steps, and the
    // first round also turns the texts into ints.
    auto burst = [&](int from, int count) {
        for (int n = from; n < from + count; ++n) {
            p->SetInt("k" + std::to_string(n % 300), n);
            p->Save();
        }
    };
    // A burst of one-key Saves (one WAL page each) takes the WAL past the checkpoint size
    // (1000 pages).
    burst(0, 1300);
    const auto walAfterBurst = fs::file_size(path_ + "-wal");
    // 1300 Saves add at least one page each, and a WAL frame is the 4096-byte page plus a 24-byte
    // header, so the file must exceed 1300 x 4096 = 5,324,800 bytes.
    EXPECT_GT(walAfterBurst, 1300u * 4096);
    // A pause lets the background checkpoint finish (a checkpoint is a few milliseconds; one
    // only completes when no Save lands while it runs, as between the frames of a game)...
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_GT(fs::file_size(path_), dbBefore);  // checkpointed pages reached the database file
    // ...so the next 300 Saves start the WAL over instead of growing it by 300 pages. (The
    // checkpoint thread may have added a frame or two of its own.)
    burst(1300, 300);
    // Without a restart, 300 more Saves would add at least 300 x 4120 = 1,236,000 bytes. The
    // allowance is 20 x 4096 = 81,920, so growth of that size fails the check.
    EXPECT_LT(fs::file_size(path_ + "-wal"), walAfterBurst + 20u * 4096);
    p.reset();
    EXPECT_FALSE(fs::exists(path_ + "-wal"));  // the last connection checkpoints and removes it
    auto q = open();
    // The writes ran up to n = 1599, and the last n with n % 300 == 99 is 1599 itself. For k299 it
    // is 1499, as the next one, 1799, was not reached.
    EXPECT_EQ(q->GetInt("k99"), 1599);
    EXPECT_EQ(q->GetInt("k299"), 1499);
    EXPECT_TRUE(reports_.empty());
}

// ---------------------------------------------------------------------------------------------
// Files that are not a valid store

struct BadFile {
    // Also becomes part of the gtest test name, so names must stay distinct after their
    // punctuation is replaced.
    const char* name;
    // Writes the bad file at `path` (and maybe companions).
    std::function<void(const std::string& path, const std::string& dir)> make;
    // Tells the test to read the -wal before the open and to look for the -wal and -shm beside the
    // file kept aside.
    bool hasWal = false;
    // A key that SQLite still reads from the damaged file, which must come back in the new
    // store; null when nothing of it is readable.
    const char* carried = nullptr;
};

void makeValidStore(const std::string& path, int keys) {
    // The store is closed on return, which moves the WAL into the database file. Callers can then
    // read the one file and have every row.
    auto p = PreferenceStore::open(path, [](const std::string&) {});
    for (int n = 0; n < keys; ++n)
        p->SetString("key" + std::to_string(n), std::string(300, 'a' + n % 26));
    p->Save();
}

std::vector<BadFile> badFiles() {
    return {
        {"garbage", [](const std::string& path,
                       const std::string&) { writeFile(path, pseudoRandomBytes(10000, 7)); }},
        {"short text",
         [](const std::string& path, const std::string&) { writeFile(path, "hello\n"); }},
        {"sqlite header only",
         [](const std::string& path, const std::string&) {
             // The length 16 includes the zero byte that ends SQLite's file signature. The file
             // thus passes for SQLite at first sight, and the random rest of the header must be
             // what gives it away.
             writeFile(path, std::string("SQLite format 3\0", 16) + pseudoRandomBytes(200, 3));
         }},
        {"truncated store (page boundary)",
         [](const std::string& path, const std::string& dir) {
             std::string tmp = dir + "/whole.db";
             makeValidStore(tmp, 2000);
             std::string bytes = readFile(tmp);
             // Guards the premise that the store has many pages, so that half of it is still a
             // real but incomplete database. A failure here returns from the lambda alone; the
             // test then looks at HasFatalFailure().
             ASSERT_GT(bytes.size(), 40u * 4096);
             // Integer division keeps whole pages: a store of 201 pages is cut to 100 x 4096
             // bytes. The size alone therefore does not look wrong, but the header and the tree
             // still speak of pages that are gone.
             writeFile(path, bytes.substr(0, (bytes.size() / 4096 / 2) * 4096));
         }},
        {"truncated store (mid page)",
         [](const std::string& path, const std::string& dir) {
             std::string tmp = dir + "/whole.db";
             makeValidStore(tmp, 2000);
             std::string bytes = readFile(tmp);
             // The extra 123 bytes keep the cut off a page boundary. A store of 200 pages has
             // 819,200 bytes and is cut to 273,189, which is 66 whole pages and 2,853 bytes.
             writeFile(path, bytes.substr(0, bytes.size() / 3 + 123));
         }},
        {"damaged pages",
         [](const std::string& path, const std::string& dir) {
             std::string tmp = dir + "/whole.db";
             makeValidStore(tmp, 2000);
             std::string bytes = readFile(tmp);
             // Overwrites the first 64 bytes, where the b-tree page header lies, of every seventh
             // page from the fourth on. The first three pages stay whole, so part of the rows can
             // still be reached. Seeding with the offset gives each page different bytes.
             for (std::size_t at = 4096 * 3; at + 4096 < bytes.size(); at += 4096 * 7)
                 bytes.replace(at, 64, pseudoRandomBytes(64, static_cast<std::uint32_t>(at)));
             writeFile(path, bytes);
         },
         false, "key0"},
        {"one byte short of its pages",  // SQLite reads the missing byte as 0
         [](const std::string& path, const std::string& dir) {
             std::string tmp = dir + "/whole.db";
             makeValidStore(tmp, 20);
             std::string bytes = readFile(tmp);
             writeFile(path, bytes.substr(0, bytes.size() - 1));
         },
         false, "key1"},
        {"rows out of key order",  // passes quick_check; a Save would then duplicate a key
         [](const std::string& path, const std::string&) {
             // A ready-made file, because SQLite itself inserts rows in key order and ordinary SQL
             // would not produce this damage. The folder comes from the build through
             // PREFS_FIXTURES.
             writeFile(path, readFile(std::string(PREFS_FIXTURES) + "/keys_out_of_order.db"));
         },
         false, "coins"},
        {"format this version cannot read (read version 3)",
         [](const std::string& path, const std::string& dir) {
             std::string tmp = dir + "/whole.db";
             makeValidStore(tmp, 3);
             std::string bytes = readFile(tmp);
             // Offset 19 of the SQLite header is the read version. SQLite refuses to open a file
             // whose value is above 2, so no row can be carried over although the data is
             // untouched.
             bytes[19] = 3;
             writeFile(path, bytes);
         }},
        {"foreign sqlite database",
         [](const std::string& path, const std::string&) {
             // A perfectly valid database that has no table of preferences, so there is nothing to
             // carry over.
             sqlOn(path,
                   "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                   "INSERT INTO users(name) VALUES('ada'),('bob');");
         }},
        {"foreign database with a prefs table",
         [](const std::string& path, const std::string&) {
             // The table has the expected name and columns, but the file does not carry the
             // store's application id. It is still treated as foreign, yet its row reads as an int
             // and is carried.
             sqlOn(path,
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value);"
                   "INSERT INTO prefs VALUES('volume', 1, 5);");
         },
         false, "volume"},
        {"our id without our table",
         [](const std::string& path, const std::string&) {
             // The application id alone must not be enough for the store to accept a file.
             sqlOn(path,
                   "PRAGMA application_id=1347306309; CREATE TABLE other(x); INSERT INTO other "
                   "VALUES(1);");
         }},
        {"foreign database in WAL mode with its -wal",
         [](const std::string& path, const std::string&) {
             // The connection closes without a checkpoint, so the rows are still in the -wal.
             // Moving the database file without its companion would lose them.
             sqlOn(path,
                   "PRAGMA journal_mode=WAL; CREATE TABLE scores(v); INSERT INTO scores "
                   "VALUES(1),(2),(3);",
                   /*keepWal=*/true);
             ASSERT_TRUE(fs::exists(path + "-wal"));
         },
         true},
    };
}

// The parameter is an index into badFiles(), which builds its list anew on every call, so the
// order of the list must not depend on anything that changes between calls.
class BadFileTest : public PrefsTest, public ::testing::WithParamInterface<int> {};

TEST_P(BadFileTest, IsReportedKeptAsideAndReplacedByAStoreOfWhatStillReads) {
    // Copied, not referenced: the vector that badFiles() returns is gone at the end of this
    // statement.
    const BadFile bad = badFiles()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(bad.name);
    bad.make(path_, dir_);
    // An ASSERT inside a make function leaves that function only, so the test has to stop here by
    // itself instead of going on with a file that was not built.
    if (HasFatalFailure()) return;
    // Read before the store is opened, since open moves the file away and puts a new one at the
    // same path.
    const std::string original = readFile(path_);
    const std::string originalWal = bad.hasWal ? readFile(path_ + "-wal") : "";
    const std::string aside = path_ + ".corrupt-1";

    {
        auto p = open();
        ASSERT_EQ(reports_.size(), 1u);
        const std::string& line = reports_[0];
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // The space after the path matters: the name of the file kept aside begins with the same
        // path, so without it this check would pass even if the line named just the moved file.
        EXPECT_NE(line.find(path_ + " "), std::string::npos) << line;
        EXPECT_NE(line.find(aside), std::string::npos) << line;
        std::printf("    report: %s\n", line.c_str());

        // Kept aside, byte for byte, with its companions.
        EXPECT_EQ(readFile(aside), original);
        if (bad.hasWal) {
            EXPECT_EQ(readFile(aside + "-wal"), originalWal);
            // Only the presence of the -shm is checked, not its bytes, as it is an index that
            // SQLite rebuilds from the WAL.
            EXPECT_TRUE(fs::exists(aside + "-shm"));
        }
        // A working store at the original path: empty, or holding what still read (and the
        // line names it).
        if (bad.carried) {
            EXPECT_TRUE(p->HasKey(bad.carried));
            // The key must appear in quotes, so that a name such as key1 is not matched inside
            // key10.
            EXPECT_NE(line.find(std::string("\"") + bad.carried + "\""), std::string::npos) << line;
        } else {
            EXPECT_FALSE(p->HasKey("key1"));
            EXPECT_FALSE(p->HasKey("volume"));
        }
        // Also replaces the value 5 carried over in the case that has a volume row, so the reopen
        // below expects 8 for every case.
        p->SetInt("volume", 8);
        p->Save();
    }
    {
        auto p = open();
        EXPECT_EQ(reports_.size(), 1u);  // the new file is fine: nothing more to say
        EXPECT_EQ(p->GetInt("volume"), 8);
    }
    // Compared again after the new store has saved and closed, to show that neither touched the
    // file kept aside.
    EXPECT_EQ(readFile(aside), original);

    // The new file goes bad too: it is kept as .corrupt-2 and the first one is left alone.
    writeFile(path_, "not a database either");
    {
        auto p = open();
        ASSERT_EQ(reports_.size(), 2u);
        EXPECT_NE(reports_[1].find(path_ + ".corrupt-2"), std::string::npos) << reports_[1];
        EXPECT_FALSE(p->HasKey("volume"));
    }
    EXPECT_EQ(readFile(aside), original);
    if (bad.hasWal) {
        EXPECT_EQ(readFile(aside + "-wal"), originalWal);
    }
    EXPECT_EQ(readFile(path_ + ".corrupt-2"), "not a database either");
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest,
                         ::testing::Range(0, static_cast<int>(badFiles().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // gtest accepts only letters, digits and underscores in test names:
                             // "truncated store (mid page)" becomes "truncated_store__mid_page_".
                             std::string name =
                                 badFiles()[static_cast<std::size_t>(info.param)].name;
                             for (auto& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(PrefsTest, AStoreThatReadsButCannotBeWrittenIsKeptAsideAndItsValuesCarried) {
    {
        auto p = open();
        p->SetInt("coins", 1500);
        p->SetString("Isshotgun", "EQUIPED");
        p->SetFloat("Sensitivity", 0.35f);
        p->Save();
    }
    // A damaged write-version byte: SQLite would open the file read-only, and every Save
    // would fail for good.
    std::string bytes = readFile(path_);
    // Offset 18 is the write version. The read version at offset 19 is left alone, so the rows can
    // still be read and carried over.
    bytes[18] = 3;
    writeFile(path_, bytes);
    const std::string aside = path_ + ".corrupt-1";
    {
        auto p = open();
        ASSERT_EQ(reports_.size(), 1u);
        std::printf("    report: %s\n", reports_[0].c_str());
        EXPECT_NE(reports_[0].find("does not allow writing"), std::string::npos) << reports_[0];
        // Ties the name of the file kept aside and the count together: coins, Isshotgun and
        // Sensitivity make 3.
        EXPECT_NE(reports_[0].find(aside + " and carried its 3 values"), std::string::npos)
            << reports_[0];
        EXPECT_EQ(readFile(aside), bytes);
        EXPECT_EQ(p->GetInt("coins"), 1500);
        // A new value after the move shows that the replacement store accepts writes; the reopen
        // must find 1530 and not the carried 1500.
        p->SetInt("coins", 1530);
        p->Save();
    }
    auto p = open();
    EXPECT_EQ(reports_.size(), 1u);  // the new store is sound
    EXPECT_EQ(p->GetInt("coins"), 1530);
    EXPECT_EQ(p->GetString("Isshotgun"), "EQUIPED");
    EXPECT_EQ(p->GetFloat("Sensitivity"), 0.35f);
}

// Damage that leaves every row readable to plain SQLite, though the file fails its checks:
// the file is kept aside as it is, and every value goes on in a new store, named in the line.
TEST_F(PrefsTest, DamageThatStillReadsIsKeptAsideAndEveryValueCarried) {
    struct Damage {
        const char* name;
        // Changes the bytes that the test then writes back to the path. The path is passed as well
        // for damage that needs to prepare companion files.
        std::function<void(std::string& bytes, const std::string& path)> apply;
        // What the line says came back; a value whose bytes are gone is left out, not guessed.
        std::string carried =
            "carried its 4 values into a new store: \"Isshotgun\", \"coins\", "
            "\"currlevel1\", \"sens\"";
    };
    // Integers in the SQLite header are big-endian, so the highest byte goes first: the shifts are
    // 24, 16, 8 and 0, and 7 is stored as 00 00 00 07.
    auto put32 = [](std::string& bytes, std::size_t at, std::uint32_t v) {
        for (int n = 0; n < 4; ++n)
            bytes[at + static_cast<std::size_t>(n)] = static_cast<char>(v >> (24 - 8 * n));
    };
    // The keys table is the b-tree on page 2: its header, then its cell pointers.
    constexpr std::size_t kTable = 4096;
    const Damage damages[] = {
        // The first value saved lies at the very end of its page.
        {"cut to 8191 bytes", [](std::string& b, const std::string&) { b.resize(8191); },
         "the first \"coins\"); moved it to " + path_ +
             ".corrupt-1 and carried its 3 values into a new store: \"Isshotgun\", "
             "\"currlevel1\", \"sens\""},
        {"reserved bytes per page set", [](std::string& b, const std::string&) { b[20] = 8; }},
        {"a bad freelist",
         [&](std::string& b, const std::string&) {
             // Offsets 32 and 36 hold the first freelist page and the number of free pages. The
             // file has just two pages, so page 7 cannot exist, while the rows themselves are not
             // affected.
             put32(b, 32, 7);  // a trunk page past the end of the file
             put32(b, 36, 3);
         }},
        {"a changed cell count", [](std::string& b, const std::string&) { ++b[kTable + 4]; }},
        {"a changed cell pointer",
         [](std::string& b, const std::string&) {
             // A leaf page has an 8-byte header, followed by cell pointers of two bytes each.
             // Swapping bytes 8 and 9 with 10 and 11 exchanges the first two pointers: both rows
             // can still be read, but out of key order.
             std::swap(b[kTable + 8], b[kTable + 10]);
             std::swap(b[kTable + 9], b[kTable + 11]);
         }},
        {"an application id of 0", [&](std::string& b, const std::string&) { put32(b, 68, 0); }},
        {"another program's application id",
         [&](std::string& b, const std::string&) { put32(b, 68, 0x12345678); }},
        {"schema format 9", [&](std::string& b, const std::string&) { put32(b, 44, 9); }},
        {"an empty file beside a WAL of saves",
         [](std::string& b, const std::string& path) {
             // The saves went into the WAL and never into the file (killed before any
             // checkpoint): only the WAL has them.
             fs::remove(path);
             // Builds a new database at the path with the same four rows, and closes it without a
             // checkpoint so that the -wal stays.
             sqlOn(path,
                   "PRAGMA journal_mode=WAL; PRAGMA application_id=1347306309; "
                   "PRAGMA user_version=1; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                   "kind INTEGER NOT NULL, value) WITHOUT ROWID; INSERT INTO prefs VALUES "
                   "('coins', 1, 10), ('Isshotgun', 3, 'EQUIPED'), ('sens', 2, 0.25), "
                   "('currlevel1', 1, 4);",
                   /*keepWal=*/true);
             // The test writes these bytes over the database file after apply returns, so an empty
             // string leaves a file of zero bytes beside the full -wal.
             b.clear();
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Each case starts in an empty folder. A .corrupt-1 left by the case before would push the
        // next file to .corrupt-2 and break the expected names.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        reports_.clear();
        {
            auto p = open();
            p->SetInt("coins", 10);
            p->SetString("Isshotgun", "EQUIPED");
            p->SetFloat("sens", 0.25f);
            p->SetInt("currlevel1", 4);
            p->Save();
        }
        std::string bytes = readFile(path_);
        // The damages use fixed offsets and rely on exactly two pages: the header with the schema,
        // then the table of keys. If the layout changes, this stops the test before they hit the
        // wrong bytes.
        ASSERT_EQ(bytes.size(), 8192u);
        d.apply(bytes, path_);
        writeFile(path_, bytes);
        // Read before the open, which moves the -wal away. An empty string means that the case has
        // none to compare.
        const std::string wal = fs::exists(path_ + "-wal") ? readFile(path_ + "-wal") : "";
        {
            auto p = open();
            ASSERT_EQ(reports_.size(), 1u);
            std::printf("    report: %s\n", reports_[0].c_str());
            EXPECT_NE(reports_[0].find(d.carried), std::string::npos) << reports_[0];
            EXPECT_NE(reports_[0].find(" and carried its "), std::string::npos) << reports_[0];
            EXPECT_EQ(readFile(path_ + ".corrupt-1"), bytes);
            if (!wal.empty()) {
                EXPECT_EQ(readFile(path_ + ".corrupt-1-wal"), wal);
            }
            // The expected value follows from the line: 10 where all four values were carried, and
            // the default -1 for the cut file, whose coins row lost its last byte.
            EXPECT_EQ(p->GetInt("coins", -1),
                      d.carried.find("carried its 4") != std::string::npos ? 10 : -1);
            // Written in every case, so that the checks after the reopen are the same whether
            // coins was carried or lost.
            p->SetInt("coins", 40);
            p->Save();
        }
        auto p = open();
        EXPECT_EQ(reports_.size(), 1u);  // the new store is sound
        EXPECT_EQ(p->GetInt("coins"), 40);
        EXPECT_EQ(p->GetString("Isshotgun"), "EQUIPED");
        EXPECT_EQ(p->GetFloat("sens"), 0.25f);
        EXPECT_EQ(p->GetInt("currlevel1"), 4);
    }
}

// A store whose runs were killed before their checkpoints leaves a large WAL; the next open
// copies it into the file and truncates it, and nothing is lost.
TEST_F(PrefsTest, ALargeWalLeftByKilledRunsIsCheckpointedAtOpen) {
    {
        auto p = open();
        p->SetInt("coins", 10);
        p->Save();
    }
    std::string sql;
    // Each statement replaces the same row, so the WAL grows by about 15 pages a time while the
    // live data stays at one blob. The 40 rounds add up to some 600 pages, below the 1000 at which
    // a plain SQLite connection checkpoints by itself.
    for (int n = 0; n < 40; ++n)
        sql += "INSERT OR REPLACE INTO prefs VALUES('blob', 3, '" +
               std::string(60000, 'a' + n % 26) + "');";
    sql += "UPDATE prefs SET value = 30 WHERE key = 'coins';";
    sqlOn(path_, sql, /*keepWal=*/true);
    // 40 x 60,000 bytes is 2.4 million, above the 2,097,152 asked for here. A smaller WAL would
    // not show that open deals with a large one.
    ASSERT_GT(fs::file_size(path_ + "-wal"), 1u << 21);
    {
        auto p = open();
        EXPECT_TRUE(reports_.empty());
        // Checked while the store is open, so the shrinking is the work of open and not of the
        // close.
        EXPECT_LT(fs::file_size(path_ + "-wal"), 1u << 16);
        EXPECT_EQ(p->GetInt("coins"), 30);
        // The last round was n = 39, and 39 % 26 = 13 gives the letter 'n'. An earlier letter
        // would mean that later commits in the WAL were dropped.
        EXPECT_EQ(p->GetString("blob"), std::string(60000, 'a' + 39 % 26));
    }
    // The file must hold one blob plus little else, under 262,144 bytes, and not the sum of the 40
    // versions.
    EXPECT_LT(fs::file_size(path_), 1u << 18);
}

TEST_F(PrefsTest, StoredNumbersBeyondTheirKindAreLeftOutNotNarrowed) {
    {
        auto p = open();
        p->SetInt("coins", 40);
        p->Save();
    }
    // Written by something else: an int row beyond int, a float row beyond float.
    sqlOn(path_,
          "INSERT INTO prefs VALUES('big', 1, 4294967296), ('huge', 2, 1e300), ('inf', 2, 9e999)");
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits, and 1e300 would become infinity
    // as a float. Both would look like real values. The literal 9e999 is read by SQLite as
    // infinity, which a float can hold, so just two rows are out of range.
    auto p = open();
    ASSERT_EQ(reports_.size(), 1u);
    std::printf("    report: %s\n", reports_[0].c_str());
    EXPECT_NE(reports_[0].find("holds 2 values out of range"), std::string::npos) << reports_[0];
    EXPECT_FALSE(p->HasKey("big"));
    EXPECT_FALSE(p->HasKey("huge"));
    EXPECT_EQ(p->GetFloat("inf"), std::numeric_limits<float>::infinity());  // a float's own
    EXPECT_EQ(p->GetInt("coins"), 40);
}

TEST_F(PrefsTest, AStoreOfANewerVersionIsReadButNeverWritten) {
    {
        auto p = open();
        p->SetInt("coins", 900);
        p->Save();
    }
    sqlOn(path_, "PRAGMA user_version=2");
    // sqlOn has closed the last connection, so everything is in the database file and this copy is
    // complete.
    const std::string before = readFile(path_);
    // Two runs, because the first must leave the file such that the second meets the same
    // situation: one more report, and 900 again although the first run set 930.
    for (int run = 1; run <= 2; ++run) {
        auto p = open();
        ASSERT_EQ(reports_.size(), static_cast<std::size_t>(run));
        std::printf("    report: %s\n", reports_.back().c_str());
        EXPECT_NE(reports_.back().find("newer version of the game (store format 2"),
                  std::string::npos)
            << reports_.back();
        EXPECT_EQ(p->GetInt("coins"), 900);
        p->SetInt("coins", 930);
        p->Save();
        // The change holds in memory for the rest of the run, even though the Save wrote nothing
        // to the file.
        EXPECT_EQ(p->GetInt("coins"), 930);
    }
    EXPECT_EQ(readFile(path_), before);
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
    EXPECT_EQ(readFile(path_ + "-wal"), "");  // a reader's empty companion at most
}

TEST_F(PrefsTest, EarlierKeptAsideFilesAreNeverReplaced) {
    writeFile(path_ + ".corrupt-1", "first");
    writeFile(path_ + ".corrupt-2-wal", "a stray companion also blocks the name");
    writeFile(path_, "third");
    // Number 1 is taken by a file and number 2 by a stray -wal alone, so the first name with no
    // file and no companion is number 3.
    auto p = open();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(path_ + ".corrupt-3"), std::string::npos) << reports_[0];
    EXPECT_EQ(readFile(path_ + ".corrupt-1"), "first");
    EXPECT_EQ(readFile(path_ + ".corrupt-3"), "third");
}

TEST_F(PrefsTest, ReportIsOneLineEvenForAStrangePath) {
    // A newline is legal in a Linux file name, so a path copied unchanged into the report would
    // split it into two lines.
    std::string odd = dir_ + "/two\nlines";
    fs::create_directory(odd);
    std::string path = odd + "/prefs.db";
    writeFile(path, "junk");
    auto p = open(path);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].find('\n'), std::string::npos) << reports_[0];
    // The move uses the real path with its newline; only the text of the report is altered.
    EXPECT_EQ(readFile(path + ".corrupt-1"), "junk");
}

TEST_F(PrefsTest, AThrowingReporterDoesNotEscape) {
    writeFile(path_, "junk");
    // Declared outside the macro, as the store is needed after the statement that checks the open.
    std::unique_ptr<PreferenceStore> p;
    EXPECT_NO_THROW(p = PreferenceStore::open(
                        path_, [](const std::string&) { throw std::runtime_error("no"); }));
    // An exception from the reporter must not cost the caller the store: open still returns one,
    // and the checks below show that it saves.
    ASSERT_TRUE(p);
    p->SetInt("a", 1);
    EXPECT_NO_THROW(p->Save());
    EXPECT_EQ(readFile(path_ + ".corrupt-1"), "junk");
    p.reset();
    EXPECT_EQ(open()->GetInt("a"), 1);
}

TEST_F(PrefsTest, ADirectoryAtThePathIsReportedAndLeftAlone) {
    fs::create_directory(path_);
    auto p = open();
    ASSERT_EQ(reports_.size(), 1u);
    std::printf("    report: %s\n", reports_[0].c_str());
    EXPECT_NE(reports_[0].find(path_), std::string::npos);
    // A directory is not a damaged store, so it is neither renamed nor replaced, and the values
    // live in memory alone.
    EXPECT_TRUE(fs::is_directory(path_));
    p->SetInt("a", 1);
    p->Save();
    EXPECT_EQ(p->GetInt("a"), 1);
}

// ---------------------------------------------------------------------------------------------
// Files we may not read or write. Root ignores file permissions, so when the tests run as root
// these run in a forked child that has dropped to the unprivileged user 65534.

std::string runUnprivileged(const std::string& dir, const std::function<std::string()>& body) {
    // The body returns "" for success or a text saying what went wrong. It must not use EXPECT or
    // ASSERT, since a failure recorded in the forked child would not reach the test result in the
    // parent. Without root it simply runs in this process.
    if (::geteuid() != 0) return body();
    ::chmod(dir.c_str(), 0777);
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        // The user id goes last: once it is dropped, the process may no longer change its groups.
        // Stopping at the first failure keeps the body from running with root's rights, where the
        // permission checks would mean nothing.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            result = "could not drop privileges";
        else
            result = body();
        if (!result.empty()) (void)!::write(fds[1], result.data(), result.size());
        // _exit does not flush stdio, so the printed report lines would be lost without this. It
        // also skips the exit handlers and destructors that belong to the parent's test run.
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buf[512];
    ssize_t n;
    // Ends when the last write end of the pipe is closed, which is why the parent closed its own
    // copy first. Reading comes before waitpid, as a child with more text than the pipe holds
    // would otherwise block for good.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        result.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashes sends nothing, and an empty result means success, so its exit status
    // has to be added to the text.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result += " (child failed, status " + std::to_string(status) + ")";
    return result;
}

// Builds a valid store as the unprivileged user (so that the permissions mean something).
std::string makeStoreWith(const std::string& path, int value) {
    auto p = PreferenceStore::open(path, [](const std::string&) {});
    p->SetInt("volume", value);
    p->Save();
    // The store is closed on return, so the file is complete when the caller reads it for
    // comparison.
    return {};
}

TEST_F(PrefsTest, UnreadableFileIsReportedAndLeftAlone) {
    std::string result = runUnprivileged(dir_, [&]() -> std::string {
        makeStoreWith(path_, 3);
        std::string before = readFile(path_);
        ::chmod(path_.c_str(), 0);
        // A local list, because the body may run in a forked child, where additions to the
        // fixture's list would not be seen by the parent.
        std::vector<std::string> reports;
        auto p = PreferenceStore::open(path_, [&](const std::string& l) { reports.push_back(l); });
        if (reports.size() != 1)
            return "expected one report, got " + std::to_string(reports.size());
        std::printf("    report: %s\n", reports[0].c_str());
        if (reports[0].find(path_) == std::string::npos)
            return "report does not name the file: " + reports[0];
        p->SetInt("volume", 9);
        p->Save();
        if (p->GetInt("volume") != 9) return "store does not work in memory";
        // Closed while the file is still unreadable. If the permissions came back first, the close
        // itself could get at the file and the comparison below would prove less.
        p.reset();
        ::chmod(path_.c_str(), 0600);
        if (readFile(path_) != before) return "file was changed";
        if (fs::exists(path_ + ".corrupt-1")) return "file was moved aside";
        auto q = PreferenceStore::open(path_, [&](const std::string& l) { reports.push_back(l); });
        // The value 3 from before, not the 9 that was set while the file could not be read.
        if (q->GetInt("volume") != 3) return "value lost";
        return {};
    });
    EXPECT_EQ(result, "");
}

// Opens a store the process may read but not write: one report naming the file, the stored
// value loaded, and the store still working in memory. Empty when all holds.
std::string openReadOnlyStore(const std::string& path, int stored,
                              std::vector<std::string>& reports) {
    // The store is closed on return, so the callers' comparisons of the file also cover what
    // closing does.
    auto p = PreferenceStore::open(path, [&](const std::string& l) { reports.push_back(l); });
    if (reports.size() != 1) return "expected one report, got " + std::to_string(reports.size());
    std::printf("    report: %s\n", reports[0].c_str());
    if (reports[0].find(path) == std::string::npos)
        return "report does not name the file: " + reports[0];
    if (p->GetInt("volume") != stored) return "stored value not loaded";
    p->SetInt("volume", 9);
    p->Save();
    if (p->GetInt("volume") != 9) return "store does not work in memory";
    return {};
}

TEST_F(PrefsTest, ReadOnlyFileIsReportedValuesLoadedAndFileLeftAlone) {
    std::string result = runUnprivileged(dir_, [&]() -> std::string {
        makeStoreWith(path_, 4);
        std::string before = readFile(path_);
        ::chmod(path_.c_str(), 0444);
        std::vector<std::string> reports;
        // A non-empty text is a failure and is passed on unchanged, since the reason must travel
        // back as the body's own result.
        if (auto e = openReadOnlyStore(path_, 4, reports); !e.empty()) return e;
        if (readFile(path_) != before) return "file was changed";
        if (fs::exists(path_ + ".corrupt-1")) return "file was moved aside";
        return {};
    });
    EXPECT_EQ(result, "");
}

TEST_F(PrefsTest, ReadOnlyFolderIsReportedAndFileLeftAlone) {
    std::string sub = dir_ + "/ro";
    std::string path = sub + "/prefs.db";
    std::string result = runUnprivileged(dir_, [&]() -> std::string {
        ::mkdir(sub.c_str(), 0777);
        // Made while the folder can still be written, so that a sound store exists before the
        // permissions are taken away.
        makeStoreWith(path, 5);
        std::string before = readFile(path);
        ::chmod(sub.c_str(), 0555);
        std::vector<std::string> reports;
        // The file itself may still be written here, but SQLite cannot create the -wal and -shm
        // next to it, so the store can be read and not saved.
        if (auto e = openReadOnlyStore(path, 5, reports); !e.empty()) return e;
        ::chmod(sub.c_str(), 0777);
        if (readFile(path) != before) return "file was changed";
        auto q = PreferenceStore::open(path, [&](const std::string& l) { reports.push_back(l); });
        if (q->GetInt("volume") != 5) return "value lost";
        // The count must still be the 1 from the read-only open: with the folder writable again,
        // the second open has nothing to say.
        if (reports.size() != 1) return "reopen reported: " + reports.back();
        return {};
    });
    EXPECT_EQ(result, "");
}

// ---------------------------------------------------------------------------------------------
// kill -9

std::string helperPath() {
    // The environment variable wins over the path compiled in. With neither, the helper is looked
    // for beside the test program itself.
    if (const char* env = std::getenv("PREFS_KILL_HELPER")) return env;
#ifdef PREFS_KILL_HELPER_PATH
    return PREFS_KILL_HELPER_PATH;
#else
    return (fs::path(testing::internal::GetArgvs()[0]).parent_path() / "prefs_kill_helper")
        .string();
#endif
}

struct KillRound {
    int acks;             // acknowledged Saves to wait for
    int spinMicros;       // then this long before the SIGKILL, while the helper keeps saving
    int pauseMicros = 0;  // the helper's pause between Saves
};

TEST_F(PrefsTest, SavedValueSurvivesKill9) {
    const std::string helper = helperPath();
    ASSERT_TRUE(fs::exists(helper)) << helper;
    // Varied, fixed points: right after start, deep into a run where background checkpoints
    // are running (past 1000 WAL pages), and with paced Saves where checkpoints complete and
    // the WAL restarts.
    const KillRound rounds[] = {{1, 0},           {3, 7},         {40, 0},           {150, 33},
                                {1200, 250},      {20, 1000},     {2500, 13},        {5, 3},
                                {1100, 120, 150}, {1400, 0, 150}, {1900, 2000, 100}, {400, 500}};
    // All rounds use the same store, and the helper goes on from the stored counter, so the
    // numbers must rise from round to round.
    int lastStored = 0;
    for (const KillRound& round : rounds) {
        SCOPED_TRACE("round acks=" + std::to_string(round.acks) +
                     " spin=" + std::to_string(round.spinMicros) +
                     " pause=" + std::to_string(round.pauseMicros));
        const std::string pause = std::to_string(round.pauseMicros);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child's standard output becomes the pipe. It closes both original descriptors, so
        // the helper's output is its one write end and its death gives the reader an end of file.
        // Status 127 marks a helper that could not be started.
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(helper.c_str(), helper.c_str(), path_.c_str(), pause.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);

        std::string received;
        int lastAck = 0, acks = 0;
        // A read may end in the middle of a line, so the rest waits for more: "41\n4" acknowledges
        // 41 and keeps "4", and a following "2\n" completes it to 42. Taking the "4" at once would
        // give a false acknowledgement.
        auto consume = [&](const char* data, std::size_t n) {
            received.append(data, n);
            std::size_t nl;
            while ((nl = received.find('\n')) != std::string::npos) {
                lastAck = std::stoi(received.substr(0, nl));
                ++acks;
                received.erase(0, nl + 1);
            }
        };
        char buf[4096];
        bool eof = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (acks < round.acks && std::chrono::steady_clock::now() < deadline) {
            pollfd pfd{out[0], POLLIN, 0};
            // Waits a second at most, so that a silent helper cannot keep the loop from checking
            // its 30-second deadline. A timeout and an interrupted poll both just try again.
            if (::poll(&pfd, 1, 1000) <= 0) continue;
            ssize_t n = ::read(out[0], buf, sizeof buf);
            // End of file before the kill means that the helper stopped by itself. It is only
            // noted here, so that the child is still reaped below and its status can be shown.
            if (n <= 0) {
                eof = true;
                break;
            }
            consume(buf, static_cast<std::size_t>(n));
        }
        auto spinUntil =
            std::chrono::steady_clock::now() + std::chrono::microseconds(round.spinMicros);
        // A busy loop, because a sleep wakes up late by more than the shortest waits here, which
        // are a few microseconds, and the kill would not land near the intended moment.
        while (std::chrono::steady_clock::now() < spinUntil) {
        }
        ::kill(pid, SIGKILL);
        // Lines written before the kill are acknowledgements too.
        ssize_t n;
        // Runs until the end of file that the helper's death brings. Skipping these lines would
        // leave lastAck too low, and the upper limit below would then fail on a correct store.
        while ((n = ::read(out[0], buf, sizeof buf)) > 0)
            consume(buf, static_cast<std::size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_FALSE(eof) << "helper ended by itself, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        // Catches the case in which the deadline passed first: the kill would then have come at a
        // different point than the round intends.
        ASSERT_GE(acks, round.acks);

        // The helper has been reaped by now, so no other process holds the store, and this open
        // has to recover from whatever the kill left.
        auto p = open();
        EXPECT_TRUE(reports_.empty()) << reports_.front();
        int stored = p->GetInt("counter", -1);
        // Everything acknowledged is there; at most the one Save that had not been
        // acknowledged yet went through as well.
        EXPECT_GE(stored, lastAck);
        // After acknowledgement 40 the file may hold 40, or 41 if the kill fell between the commit
        // and the write to the pipe. 42 is impossible, as the helper starts that Save only after
        // it has reported 41.
        EXPECT_LE(stored, lastAck + 1);
        // Every round waits for at least one acknowledgement, so a value that did not rise would
        // mean that a round's Saves were lost.
        EXPECT_GT(stored, lastStored);
        // The keys of one Save are committed together.
        EXPECT_EQ(p->GetString("counter_text"), std::to_string(stored));
        // A float holds every whole number up to 16,777,216 exactly, so the comparison needs no
        // tolerance at these counts.
        EXPECT_EQ(p->GetFloat("counter_float"), static_cast<float>(stored));
        // The slot depends on the value: for 40 it is slot3, as 40 % 37 = 3. It is a different row
        // from one Save to the next, so a commit that was only partly applied would show an older
        // number here.
        EXPECT_EQ(p->GetInt("slot" + std::to_string(stored % 37)), stored);
        lastStored = stored;
        std::printf("    killed after ack %d, stored %d\n", lastAck, stored);
    }
}

}  // namespace
