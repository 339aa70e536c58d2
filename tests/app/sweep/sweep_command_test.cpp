// `pounce sweep` end to end, on the game's own content: the same seeds give the same summary
// however the sweep is split, a --set that does not fit the content is refused before any run,
// a failing run is recorded and the sweep goes on, and a resumed sweep plays only what its
// folder lacks.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Ran = ::pounce::testing::CommandRun;

// The command with these arguments, its standard error in the output too.
Ran pounce(const std::string& args) {
    return ::pounce::testing::shell(std::string(POUNCE_BINARY) + " " + args);
}

// A fresh folder for this test.
std::string folder(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path p =
        fs::path(::testing::TempDir()) / (std::string("sweep_") + info->name() + "_" + name);
    fs::remove_all(p);
    return p.string();
}

std::string sweep(const std::string& args, const std::string& out, bool quiet = true) {
    return std::string("sweep --content ") + POUNCE_CONTENT_DIR + " --jobs 4 " +
           (quiet ? "--quiet " : "") + args + " --out " + out;
}

std::string text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<json> records(const std::string& dir) {
    std::vector<json> out;
    std::ifstream in(fs::path(dir) / "runs.jsonl");
    for (std::string line; std::getline(in, line);)
        out.push_back(json::parse(line));
    return out;
}

// The records without their wall time, the one thing that differs between two machines.
std::vector<json> played(const std::string& dir) {
    auto out = records(dir);
    for (json& r : out)
        r.erase("wall_seconds");
    return out;
}

TEST(SweepCommand, TheSameSeedsGiveTheSameResultWholeOrInSlices) {
    const std::string a = folder("a"), b = folder("b"), s1 = folder("s1"), s2 = folder("s2"),
                      merged = folder("merged");
    const std::string seeds = "--seeds 1..20 --levels 2";
    for (const std::string& dir : {a, b}) {
        const Ran r = pounce(sweep(seeds, dir));
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("base: 20 runs, 20 cleared level 2, 0 failed"), std::string::npos)
            << r.out;
    }
    for (const auto& [dir, shard] : {std::pair{s1, "1/2"}, {s2, "2/2"}}) {
        const Ran r = pounce(sweep(seeds + " --shard " + shard, dir));
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_FALSE(fs::exists(fs::path(dir) / "summary.csv"));  // a slice alone sums nothing
    }
    const Ran m = pounce("sweep merge " + s2 + " " + s1 + " --out " + merged);
    ASSERT_EQ(m.code, 0) << m.out;

    const std::string summary = text(fs::path(a) / "summary.csv");
    EXPECT_NE(summary.find("\nbase,2,20,20,"), std::string::npos) << summary;
    EXPECT_EQ(text(fs::path(b) / "summary.csv"), summary);
    EXPECT_EQ(text(fs::path(merged) / "summary.csv"), summary);
    EXPECT_EQ(played(merged), played(a));
    ASSERT_EQ(records(a).size(), 20u);
    EXPECT_EQ(records(a)[19]["seed"], 20);
    EXPECT_TRUE(fs::exists(fs::path(merged) / "report.html"));

    // A slice missing, or two slices of different sweeps, are not merged.
    const Ran half = pounce("sweep merge " + s1 + " --out " + folder("half"));
    EXPECT_EQ(half.code, 2);
    EXPECT_NE(half.out.find("slices missing: 2/2"), std::string::npos) << half.out;
    const Ran mixed = pounce("sweep merge " + s1 + " " + a + " --out " + folder("mixed"));
    EXPECT_EQ(mixed.code, 2) << mixed.out;
}

// A --set value that does not fit the content fails every run of its group the same way, so
// the sweep finds it before playing; a value that fits but loses the game fails its own
// group's runs while the other group plays.
TEST(SweepCommand, AFailedRunIsRecordedWithItsSeedAndWhyAndTheSweepGoesOn) {
    const std::string refused = folder("refused");
    const Ran bad = pounce(
        sweep("--seeds 1..3 --levels 1 --set 'weaponPannel.NeedScore[4]=450,\"many\"'", refused));
    EXPECT_EQ(bad.code, 2) << bad.out;
    EXPECT_NE(bad.out.find("pounce sweep: " + std::string(POUNCE_CONTENT_DIR) +
                           "/scenes/weaponPannel.json: Screen: weaponSelection.NeedScore[4]: "
                           "expected a whole number, got \"many\" (with --set "
                           "weaponPannel.NeedScore[4]=\"many\")\nNo run was played."),
              std::string::npos)
        << bad.out;
    EXPECT_FALSE(fs::exists(refused));

    const std::string dir = folder("grid");
    // Seeds 1..2: a run with nothing to kill plays its level 20 times before it gives up.
    const std::string args = "--seeds 1..2 --levels 1 --set 'Dry.@Level1.enemies=[\"Zombie\"],[]'";
    const Ran r = pounce(sweep(args, dir));
    EXPECT_EQ(r.code, 1) << r.out;
    const auto all = records(dir);
    ASSERT_EQ(all.size(), 4u);
    for (const json& rec : all) {
        const bool lost = rec["group"] == "Dry.@Level1.enemies=[]";  // nothing to kill
        EXPECT_EQ(rec["failed"], lost) << rec;
        EXPECT_EQ(rec["levels_cleared"], lost ? 0 : 1) << rec;
        if (lost) {
            EXPECT_EQ(rec["exit"], 3);
            EXPECT_EQ(rec["played"], true);  // what a failed run played still counts
            // Nothing to kill is a stall, not a loss: no game over is counted.
            EXPECT_NE(rec["reason"].get<std::string>().find(
                          "exit 3: the run ends early in scene \"Dry\": level 1 stalled 5 "
                          "times in a row"),
                      std::string::npos)
                << rec;
            EXPECT_EQ(rec["game_overs"], 0) << rec;
        }
    }
    EXPECT_NE(r.out.find("Dry.@Level1.enemies=[\"Zombie\"]: 2 runs, 2 cleared level 1, 0 failed"),
              std::string::npos)
        << r.out;
    EXPECT_NE(text(fs::path(dir) / "report.html").find("Failed runs"), std::string::npos);

    // Run again: every run is recorded, failures too, so nothing plays; another sweep is not
    // let into the folder.
    const Ran again = pounce(sweep(args, dir));
    EXPECT_EQ(again.code, 1) << again.out;
    EXPECT_EQ(records(dir).size(), 4u);
    const Ran other = pounce(sweep("--seeds 1..4 --levels 1", dir));
    EXPECT_EQ(other.code, 2);
    EXPECT_NE(other.out.find("holds another sweep"), std::string::npos) << other.out;

    // A run past its time limit is stopped and recorded as hung.
    const std::string slow = folder("slow");
    const Ran hung = pounce(sweep("--seeds 5..5 --levels 10 --time-limit 0.05", slow));
    EXPECT_EQ(hung.code, 1) << hung.out;
    ASSERT_EQ(records(slow).size(), 1u);
    EXPECT_EQ(records(slow)[0]["timed_out"], true);
    EXPECT_EQ(records(slow)[0]["seed"], 5);
    EXPECT_NE(records(slow)[0]["reason"].get<std::string>().find(
                  "no end after 0.05 s of wall time: stopped (--time-limit)"),
              std::string::npos)
        << records(slow)[0];
}

TEST(SweepCommand, AResumedSweepPlaysOnlyWhatItsFolderLacks) {
    const std::string dir = folder("resume");
    const std::string args = "--seeds 1..6 --levels 1";
    ASSERT_EQ(pounce(sweep(args, dir)).code, 0);
    const std::string summary = text(fs::path(dir) / "summary.csv");
    const auto before = records(dir);
    // Seeds 2 and 5 lost, and a line cut short as by a sweep stopped mid-write.
    {
        std::ofstream f(fs::path(dir) / "runs.jsonl", std::ios::trunc);
        for (const json& r : before)
            if (r["seed"] != 2 && r["seed"] != 5) f << r.dump() << "\n";
        f << before[1].dump().substr(0, 30);
    }
    {
        // Not while another sweep writes into the folder.
        const int fd = ::open((fs::path(dir) / ".lock").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        const Ran locked = pounce(sweep(args, dir));
        ::close(fd);
        EXPECT_EQ(locked.code, 2);
        EXPECT_NE(locked.out.find("another sweep is writing into " + dir), std::string::npos)
            << locked.out;
    }
    const Ran r = pounce(sweep(args, dir, false));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("4 of 6 runs already recorded in " + dir + "; 2 to go"), std::string::npos)
        << r.out;
    const auto after = records(dir);
    ASSERT_EQ(after.size(), 6u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i]["seed"], i + 1);
        if (i != 1 && i != 4) {
            EXPECT_EQ(after[i], before[i]);  // kept as it was, wall time too
        }
    }
    EXPECT_EQ(text(fs::path(dir) / "summary.csv"), summary);
}

// The driver's willingness to watch rewarded videos as an axis: each value a group of its own,
// the same seeds in each; the group that watches videos when short has coins sooner and buys
// sooner. Resuming and merging treat its groups as any others, and a folder of a sweep with other
// driver values, or none, is refused.
TEST(SweepCommand, TheDriverIsAnAxisOfTheGridLikeATuningValue) {
    const std::string dir = folder("videos"), s1 = folder("v1"), s2 = folder("v2"),
                      merged = folder("vmerged");
    const std::string args = "--seeds 1..4 --levels 2 --driver videos=never,when-short";
    const Ran r = pounce(sweep(args, dir));
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* says : {"videos=never: 4 runs, 4 cleared level 2, 0 failed",
                             "videos=when-short: 4 runs, 4 cleared level 2, 0 failed"})
        EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;

    const auto all = records(dir);
    ASSERT_EQ(all.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) {
        const json& never = all[i];
        const json& watching = all[i + 4];
        EXPECT_EQ(never["seed"], watching["seed"]);
        EXPECT_FALSE(never.contains("videos")) << never;  // the default driver, as ever
        ASSERT_FALSE(watching["videos"].empty()) << watching;
        EXPECT_EQ(watching["videos"][0]["after_level"], 0);
        EXPECT_GT(watching["videos"][0]["paid"].get<int>(), 0);
        EXPECT_NE(never["levels"][0]["coins_at_end"], watching["levels"][0]["coins_at_end"]);
        // The first purchase with coins: before level 1 with videos, later or never without.
        const auto firstCoins = [](const json& rec) {
            for (const json& p : rec["purchases"])
                if (p["currency"] == "coins") return p["after_level"].get<int>();
            return std::numeric_limits<int>::max();
        };
        EXPECT_LT(firstCoins(watching), firstCoins(never)) << never << "\n" << watching;
        EXPECT_EQ(firstCoins(watching), 0) << watching;
    }
    const std::string summary = text(fs::path(dir) / "summary.csv");
    EXPECT_NE(summary.find("\nvideos=when-short,1,4,4,"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\nvideos=never,1,4,0,0,0.00,"), std::string::npos) << summary;
    EXPECT_NE(text(fs::path(dir) / "report.html").find("Rewarded videos"), std::string::npos);
    EXPECT_NE(text(fs::path(dir) / "plots" / "report.gp").find("videos.svg"), std::string::npos);

    // Run again: nothing to play. Slices merged give the same result.
    const Ran again = pounce(sweep(args, dir, false));
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("Every run was already recorded"), std::string::npos) << again.out;
    EXPECT_EQ(text(fs::path(dir) / "summary.csv"), summary);
    for (const auto& [part, shard] : {std::pair{s1, "1/2"}, {s2, "2/2"}})
        ASSERT_EQ(pounce(sweep(args + " --shard " + shard, part)).code, 0);
    ASSERT_EQ(pounce("sweep merge " + s1 + " " + s2 + " --out " + merged).code, 0);
    EXPECT_EQ(text(fs::path(merged) / "summary.csv"), summary);
    EXPECT_EQ(played(merged), played(dir));

    for (const std::string other :
         {"--seeds 1..4 --levels 2 --driver videos=never,always", "--seeds 1..4 --levels 2"}) {
        const Ran refused = pounce(sweep(other, dir));
        EXPECT_EQ(refused.code, 2) << other << "\n" << refused.out;
        EXPECT_NE(refused.out.find("holds another sweep (its seeds, levels, content, --set or "
                                   "--driver values differ)"),
                  std::string::npos)
            << refused.out;
    }
}

TEST(SweepCommand, BadUsageSaysWhatIsWrong) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--seeds 9..1", "--seeds: 9..1 runs backwards"},
        {"--levels 0", "--levels: \"0\" is not a whole number from 1"},
        {"--jobs many", "--jobs: \"many\" is not a whole number"},
        {"--set weaponPannel.NeedScore", "--set weaponPannel.NeedScore: expected TARGET=VALUE"},
        {"--set 'weaponPannel.NeedScore[x]=1'", "an index is [N]"},
        {"--set a.b=1 --set a.b=2", "a.b is set twice"},
        // Values that do not fit the content are refused before any run, naming the --set;
        // a grid is checked group by group, as its runs would apply the values.
        {"--set Nowhere.x=1", "--set Nowhere.x=1: no scene \"Nowhere\""},
        {"--set weaponPannel/Nope.NeedScore[4]=1", "no object \"Nope\" in scene \"weaponPannel\""},
        {"--set weaponPannel.Nope=1",
         "no component in scene \"weaponPannel\" has a field \"Nope\""},
        {"--set 'Dry.@Level1.enemies=[\"Zombie\",\"Brute\"],[\"Zombie\"]' --set "
         "'Dry.@Level1.enemies[1]=\"Brute\"'",
         "enemies has 1 entries ([0] to [0]) (with --set Dry.@Level1.enemies=[\"Zombie\"], --set "
         "Dry.@Level1.enemies[1]=\"Brute\")"},
        {"--shard 3/2", "--shard: \"3/2\" is not K/N"},
        {"--shard 1/2 --slurm", "--shard and --slurm"},
        {"--content /nonexistent", "--content: no folder /nonexistent"},
        {"--driver videos=sometimes", "--videos: \"sometimes\" is not one of never, when-short"},
        {"--driver speed=fast",
         "no driver setting \"speed\" (settings: videos, skill, shopping, weapons)"},
        {"--driver videos", "--driver videos: expected NAME=V1,V2"},
        {"--driver videos=never --driver videos=always", "videos is set twice"},
    };
    for (const Case& c : cases) {
        const std::string out = folder("bad");
        const Ran r = pounce("sweep --out " + out + " " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_FALSE(fs::exists(out)) << c.args;  // nothing played, nothing written
    }
    // --slurm where no cluster answers is told before anything is written, with the way to
    // start one here.
    const std::string emptyConf = folder("empty.conf");
    std::ofstream(emptyConf).flush();
    const Case clusters[] = {
        {"/nonexistent/slurm.conf",
         "--slurm: SLURM_CONF names /nonexistent/slurm.conf, which is not there; for a one-node "
         "cluster on this machine: eval \"$(scripts/slurm-local up)\""},
        {emptyConf.c_str(), "--slurm: no Slurm cluster answers (sinfo: "},
    };
    for (const Case& c : clusters) {
        const std::string out = folder("no-cluster");
        const Ran r =
            ::pounce::testing::shell("env SLURM_CONF=" + std::string(c.args) + " " + POUNCE_BINARY +
                                     " sweep --slurm --seeds 1..2 --levels 1 --out " + out);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find("eval \"$(scripts/slurm-local up)\"\nNothing was written.\n"),
                  std::string::npos)
            << r.out;
        EXPECT_FALSE(fs::exists(out)) << c.args;
    }
    // The merge names what it lacks as a user would.
    const std::string empty = folder("empty");
    fs::create_directories(empty);
    const Case merges[] = {
        {"", "pounce sweep merge: give the sweep folders to merge"},
        {"/nonexistent", "pounce sweep merge: /nonexistent: no such folder"},
        {empty.c_str(), "no sweep.json in it: it is not a sweep's folder"},
    };
    for (const Case& c : merges) {
        const Ran r = pounce("sweep merge " + std::string(c.args) + " --out " + folder("merged"));
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

// A sweep started as a child of this test, and the runs it started.
pid_t startSweep(const std::string& out, const std::string& extra) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string args = std::string("--seeds 1..4 --levels 200 --jobs 2 --quiet ") + extra;
        std::vector<std::string> words = {POUNCE_BINARY,      "sweep", "--content",
                                          POUNCE_CONTENT_DIR, "--out", out};
        std::istringstream ss(args);
        for (std::string w; ss >> w;)
            words.push_back(w);
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> out;
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t c; in >> c;)
        out.push_back(c);
    return out;
}

// Gone, or a zombie: it ended.
bool ended(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

template <typename Ready>
bool waitFor(Ready ready, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

// kill -9 of a sweep takes its runs with it; and a run whose sweep cannot stop it (here a
// stopped sweep) ends at its own time limit.
TEST(SweepCommand, RunsDieWithTheirSweepAndKeepTheirOwnTimeLimit) {
    {
        const pid_t sweepPid = startSweep(folder("killed"), "");
        ASSERT_GT(sweepPid, 0);
        std::vector<pid_t> runs;
        ASSERT_TRUE(waitFor([&] { return (runs = childrenOf(sweepPid)).size() == 2; }, 10));
        ::kill(sweepPid, SIGKILL);
        ::waitpid(sweepPid, nullptr, 0);
        for (pid_t run : runs)
            EXPECT_TRUE(waitFor([&] { return ended(run); }, 5)) << "run " << run << " outlived";
    }
    {
        const pid_t sweepPid = startSweep(folder("stopped"), "--time-limit 0.5");
        ASSERT_GT(sweepPid, 0);
        std::vector<pid_t> runs;
        ASSERT_TRUE(waitFor([&] { return (runs = childrenOf(sweepPid)).size() == 2; }, 10));
        ::kill(sweepPid, SIGSTOP);
        for (pid_t run : runs)
            EXPECT_TRUE(waitFor([&] { return ended(run); }, 5)) << "run " << run << " outlived";
        ::kill(sweepPid, SIGKILL);
        ::waitpid(sweepPid, nullptr, 0);
    }
}

// A record read back on resume is input: one with figures no run can have is told with its line
// and played again; so is a line cut short.
TEST(SweepCommand, ABadRecordIsToldWithItsLineAndPlayedAgain) {
    const std::string dir = folder("bad_records");
    const std::string args = "--seeds 1..3 --levels 1";
    ASSERT_EQ(pounce(sweep(args, dir)).code, 0);
    const auto before = records(dir);
    {
        std::ofstream f(fs::path(dir) / "runs.jsonl", std::ios::trunc);
        json negative = before[1];
        negative["levels_cleared"] = -5;
        json lateLevel = before[2];
        lateLevel["levels"][0]["game_seconds"] = -1.0;
        f << before[0].dump() << "\n" << negative.dump() << "\n" << lateLevel.dump() << "\n";
        f << before[1].dump().substr(0, 30) << "\n";
    }
    const Ran r = pounce(sweep(args, dir, false));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string file = (fs::path(dir) / "runs.jsonl").string();
    for (const std::string& says :
         {file + ":2: \"levels_cleared\": -5 is below 0; not a record: that run plays again",
          file + ":3: \"levels[].game_seconds\": -1 is not a time from 0 seconds",
          file + ":4: not a whole line of JSON"})
        EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
    EXPECT_NE(r.out.find("1 of 3 runs already recorded"), std::string::npos) << r.out;
    const auto after = records(dir);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1]["levels_cleared"], before[1]["levels_cleared"]);
}

// Outputs go in under a temporary name and are renamed into place: a link planted where one goes
// is refused with one line, and what it points to is left alone.
TEST(SweepCommand, ALinkWhereAnOutputGoesIsRefusedNotFollowed) {
    const std::string dir = folder("links");
    const std::string elsewhere = folder("elsewhere");
    fs::create_directories(elsewhere);
    const std::string args = "--seeds 1..2 --levels 1";
    ASSERT_EQ(pounce(sweep(args, dir)).code, 0);
    const std::string report = text(fs::path(dir) / "report.html");

    fs::remove_all(fs::path(dir) / "plots");
    fs::create_directory_symlink(elsewhere, fs::path(dir) / "plots");
    const Ran plots = pounce(sweep(args, dir));
    EXPECT_NE(plots.out.find("pounce sweep: the plots could not be drawn: " + dir +
                             "/plots is a symbolic link"),
              std::string::npos)
        << plots.out;
    EXPECT_TRUE(fs::is_empty(elsewhere));

    fs::remove(fs::path(dir) / "plots");
    fs::create_directory(fs::path(dir) / "plots");
    fs::create_symlink(elsewhere + "/coins.svg", fs::path(dir) / "plots" / "coins.svg");
    const Ran svg = pounce(sweep(args, dir));
    EXPECT_NE(svg.out.find(dir + "/plots/coins.svg is a symbolic link"), std::string::npos)
        << svg.out;
    EXPECT_TRUE(fs::is_empty(elsewhere));

    fs::remove(fs::path(dir) / "summary.csv");
    fs::create_symlink(elsewhere + "/summary.csv", fs::path(dir) / "summary.csv");
    const Ran summary = pounce(sweep(args, dir));
    EXPECT_EQ(summary.code, 1) << summary.out;
    EXPECT_NE(summary.out.find("pounce sweep: " + dir +
                               "/summary.csv is a symbolic link; an output of the sweep is never "
                               "written through one (remove it)"),
              std::string::npos)
        << summary.out;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(fs::is_symlink(fs::path(dir) / "summary.csv"));

    // Nothing is left of the temporary names.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
