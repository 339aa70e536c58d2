// Recorded sessions without a window: the file's format read back exactly, its faults told with
// their line, its size over a long session, and `pounce play --replay` on recordings written
// here (the window's own recordings are tested in the window suite).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_run.h"
#include "folder_fingerprint.h"
#include "replay/recording.h"

namespace {

using namespace pounce::app::replay;
using pounce::StoredValue;
using pounce::testing::shell;

// The same name within one test gives the same path, so a later write replaces the earlier file,
// while other tests get their own. Call it only from a running test: outside one there is no
// current test info to take the name from.
std::string tempFile(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "replay_" + info->name() + "_" + name;
}

std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets what most requests need; a drag's `by` and a mouse button's `code` keep their defaults and
// are filled in by the caller.
Request req(Request::Kind kind, std::int64_t frame, std::string name = "", bool down = false,
            float value = 0.0f) {
    Request r;
    r.kind = kind;
    r.frame = frame;
    r.name = std::move(name);
    r.down = down;
    r.value = value;
    return r;
}

// The values are picked to break a careless writer: the ends of ranges, floats without a short
// decimal form, names with spaces and text with quotes and a newline. Floats are compared exactly,
// so rounding by even the last bit fails.
TEST(Recording, WhatIsWrittenReadsBackTheSameToTheBit) {
    Start start;
    start.contentFingerprint = "0123456789abcdef";
    // A seed that passed through a double on its way would come back as 18446744073709551616, one
    // too high and out of range.
    start.seed = 18446744073709551615ull;  // the whole range of a seed
    start.frameTime = 1.0 / 30.0;
    start.scene = "snow green";
    start.sets = {"Dry/Kitten.@KittenController.speed=3"};
    StoredValue coins{StoredValue::Kind::Int, "coins", 1234, 0.0f, ""};
    StoredValue volume{StoredValue::Kind::Float, "volume", 0, 0.1f, ""};
    // The format goes line by line, so a newline inside a stored value must be escaped or it would
    // split the start line in two.
    StoredValue name{StoredValue::Kind::String, "name", 0, 0.0f, "a \"cat\"\nwith two lines"};
    start.store = {coins, name, volume};
    start.firstFrame = 3;
    start.script = "a script.pounce";

    Request drag = req(Request::Kind::Drag, 40, "Canvas/Strip");
    drag.by[0] = -1.5e-7f, drag.by[1] = 0.0f, drag.by[2] = 3.25f;
    Request mouse = req(Request::Kind::Mouse, 40, "", true);
    mouse.code = 2;
    // Requests stand in frame order, as the file keeps the frames gone by between lines and not
    // the frame itself. Several share a frame, and their order within it must survive too.
    const std::vector<Request> requests = {
        req(Request::Kind::Axis, 3, "Mouse X", false, -0.0f),  // the first frame, a negative 0
        req(Request::Kind::Axis, 3, "Mouse X", false, 0.1f * 7.0f),
        req(Request::Kind::Key, 4, "LeftShift", true),
        req(Request::Kind::Button, 4, "Fire1", true),
        req(Request::Kind::Press, 39, "Canvas/Main Panel/Play"),  // a name with a space
        req(Request::Kind::Toggle, 39, "Canvas/Sound", true),
        req(Request::Kind::Slide, 39, "Canvas/Volume", false, 0.333333f),
        req(Request::Kind::BeginDrag, 40, "Canvas/Strip"),
        drag,
        req(Request::Kind::EndDrag, 40, "Canvas/Strip"),
        mouse,
        req(Request::Kind::Quit, 1000),
    };
    const std::string file = tempFile("round.rec");
    RecordingWriter w;
    std::string error;
    ASSERT_TRUE(w.open(file, start, error)) << error;
    for (const Request& r : requests) {
        // The checkpoint of frame 20 goes in after the requests of frame 4 and before the first of
        // frame 39, which keeps the file in frame order. Its fingerprint has the top bit set, so
        // reading it as a signed number would fail.
        if (r.frame == 39 && r.kind == Request::Kind::Press) w.checkpoint({20, 0xfedcba9876543210});
        w.add(r);
    }
    // The end lies one frame after the last request, so lastFrame cannot simply be taken from that
    // request.
    ASSERT_TRUE(w.finish(1001));

    auto rec = readRecording(file);
    ASSERT_TRUE(rec) << rec.error();
    EXPECT_EQ(rec->start.contentFingerprint, start.contentFingerprint);
    EXPECT_EQ(rec->start.seed, start.seed);
    EXPECT_EQ(rec->start.frameTime, start.frameTime);
    EXPECT_EQ(rec->start.scene, start.scene);
    EXPECT_EQ(rec->start.sets, start.sets);
    EXPECT_EQ(rec->start.store, start.store);
    EXPECT_EQ(rec->start.firstFrame, 3);
    EXPECT_EQ(rec->start.script, start.script);
    ASSERT_EQ(rec->requests.size(), requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_TRUE(rec->requests[i] == requests[i]) << "request " << i;
    // -0.0f == 0.0f holds in a float comparison, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(rec->requests[0].value));
    ASSERT_EQ(rec->checkpoints.size(), 1u);
    EXPECT_EQ(rec->checkpoints[0].frame, 20);
    EXPECT_EQ(rec->checkpoints[0].fingerprint, 0xfedcba9876543210u);
    EXPECT_EQ(rec->lastFrame, 1001);
}

TEST(Recording, AFileThatIsNotARecordingOrIsDamagedIsToldWithItsLine) {
    const std::string head =
        "pounce-recording 1\n{\"content\":\"x\",\"seed\":1,\"frame_time\":0.02}\n";
    // `told` follows the file's path directly in the error, so it opens with the line number. In
    // "a 4 0.5" the 4 is the number of a name, which an "n" line has to give first; no such line
    // stands before it.
    struct Case {
        const char* what;
        std::string text;
        std::string told;
    } cases[] = {
        {"empty", "", ":1: an empty file"},
        {"another file", "frames 10\n", ":1: not a recorded session"},
        {"a later version", "pounce-recording 2\n{}\n", ":1: a recording in format version 2"},
        {"no start", "pounce-recording 1\n", ":2: the session's start is missing"},
        {"a start without a seed", "pounce-recording 1\n{\"content\":\"x\"}\n",
         ":2: the session's start cannot be read"},
        {"a frame step of 0",
         "pounce-recording 1\n{\"content\":\"x\",\"seed\":1,\"frame_time\":0}\n",
         ":2: the frame step is not above 0"},
        {"an unknown request", head + "3 z 1\n", ":3: \"3 z 1\" is not a request"},
        {"a name never given", head + "a 4 0.5\n", ":3: \"a 4 0.5\" cannot be read"},
        {"an unknown key", head + "k Banana 1\n", ":3: \"k Banana 1\" cannot be read"},
        {"frames back in time", head + "-2 q\n", ":3: frames gone by must be above 0"},
        {"a mouse button out of range", head + "m 7 1\n", ":3: \"m 7 1\" cannot be read"},
        {"lines after the end", head + "end\nq\n", ":4: lines after \"end\""},
    };
    for (const Case& c : cases) {
        const std::string file = tempFile("bad.rec");
        // Opening the file empties it, so each case replaces the text of the one before, and the
        // stream closes before the file is read.
        std::ofstream(file, std::ios::binary) << c.text;
        auto rec = readRecording(file);
        ASSERT_FALSE(rec) << c.what;
        EXPECT_NE(rec.error().find(file + c.told), std::string::npos)
            << c.what << ": " << rec.error();
    }
}

TEST(Recording, ALaterVersionIsReadAsFarAsItCanWhenForced) {
    const std::string file = tempFile("v2.rec");
    // "n 0 Jump" gives the name number 0, which the "b" lines use. A leading number is the frames
    // gone by: the button goes down at frame 2 and up at 2 + 3 = 5, where "end" also falls.
    std::ofstream(file, std::ios::binary)
        << "pounce-recording 2\n{\"content\":\"x\",\"seed\":5,\"frame_time\":0.02,\"new\":1}\n"
           "n 0 Jump\n2 b 0 1\nw something new\n3 b 0 0\nend\n";
    auto rec = readRecording(file, true);
    ASSERT_TRUE(rec) << rec.error();
    EXPECT_EQ(rec->start.version, 2);
    // Just the "w" line counts. The key "new" in the start is passed over without being counted.
    EXPECT_EQ(rec->linesNotUnderstood, 1);
    ASSERT_EQ(rec->requests.size(), 2u);
    EXPECT_EQ(rec->requests[1].frame, 5);
    EXPECT_EQ(rec->lastFrame, 5);
}

// A person at the controls for ten minutes: the stick and the camera moving in every frame,
// buttons going down and up, a checkpoint a second.
TEST(Recording, TenMinutesOfBusyHandsTakeLessThanAMegabyte) {
    Start start;
    start.contentFingerprint = "0123456789abcdef";
    const std::string file = tempFile("ten.rec");
    RecordingWriter w;
    std::string error;
    ASSERT_TRUE(w.open(file, start, error)) << error;
    // Ten minutes at 60 frames a second, 36000 frames. The loop makes 72000 requests for the mouse
    // axes, 12000 for the stick, 1200 for the button and 600 checkpoints: 85800 in all, so the
    // limit leaves less than 12 bytes for each.
    const std::int64_t frames = 10 * 60 * 60;
    for (std::int64_t f = 1; f <= frames; ++f) {
        const float wave = static_cast<float>(f % 40) / 40.0f;
        w.add(req(Request::Kind::Axis, f, "Mouse X", false, 0.1f * static_cast<float>(f % 13)));
        w.add(req(Request::Kind::Axis, f, "Mouse Y", false, -0.1f * static_cast<float>(f % 7)));
        if (f % 3 == 0) w.add(req(Request::Kind::Axis, f, "Horizontal", false, wave));
        // The button goes down at frame 30, up at 60, down at 90 and so on, so each request
        // changes its state.
        if (f % 30 == 0) w.add(req(Request::Kind::Button, f, "Fire1", (f / 30) % 2 == 1));
        // The product wraps around from frame 240 on, which is well defined for unsigned numbers;
        // it only has to give fingerprints that differ and fill most of their digits.
        if (f % 60 == 0) w.checkpoint({f, 0x0123456789abcdefull * static_cast<std::uint64_t>(f)});
    }
    ASSERT_TRUE(w.finish(frames));
    EXPECT_LT(std::filesystem::file_size(file), 1000u * 1000u);
    // A small file proves nothing if part of the session is missing, so it must also read back to
    // its last frame.
    auto rec = readRecording(file);
    ASSERT_TRUE(rec) << rec.error();
    EXPECT_EQ(rec->lastFrame, frames);
}

// A recording written here for the project's content: the hero in "Dry" walks forward and
// turns, with a checkpoint that `fingerprint` gives.
std::string dryWalk(const std::string& file, const std::string& content,
                    std::optional<std::uint64_t> fingerprint = std::nullopt) {
    Start start;
    // The caller decides whether the recording fits: the fingerprint of the real content lets it
    // play, a made-up one has it refused.
    start.contentFingerprint = content;
    start.scene = "Dry";
    // The replay test looks for this seed in the trace, so the two must change together.
    start.seed = 7;
    RecordingWriter w;
    std::string error;
    EXPECT_TRUE(w.open(file, start, error)) << error;
    // Each axis is given just where it changes: Vertical is 1 from frame 5 to 90 and Horizontal is
    // 1 from frame 30 to 50. The W key goes down and up in the same frames as Vertical.
    w.add(req(Request::Kind::Axis, 5, "Vertical", false, 1.0f));
    w.add(req(Request::Kind::Key, 5, "W", true));
    w.add(req(Request::Kind::Axis, 30, "Horizontal", false, 1.0f));
    w.add(req(Request::Kind::Axis, 50, "Horizontal", false, 0.0f));
    // Added between the requests of frames 50 and 90 to keep the frame order. Without a
    // fingerprint the recording holds no checkpoint at all.
    if (fingerprint) w.checkpoint({60, *fingerprint});
    w.add(req(Request::Kind::Axis, 90, "Vertical", false, 0.0f));
    w.add(req(Request::Kind::Key, 90, "W", false));
    // The run goes on for 30 frames after the last request; the replay test expects these 120
    // frames in the trace.
    EXPECT_TRUE(w.finish(120));
    return file;
}

std::string replay(const std::string& file, const std::string& more = "") {
    return std::string(POUNCE_BINARY) + " play --replay " + file + " " + more;
}

TEST(ReplayCommand, AReplayIsTheSameRunEveryTimeAndTellsTheOptionsItOverrules) {
    // Taken from the content as it is now, so editing the content does not get these recordings
    // refused.
    const std::string content = pounce::app::folderFingerprint(POUNCE_CONTENT_DIR);
    const std::string file = dryWalk(tempFile("walk.rec"), content);
    const std::string a = tempFile("a.jsonl"), b = tempFile("b.jsonl");
    const auto first = shell(replay(file, "--trace-positions 10 --trace " + a));
    ASSERT_EQ(first.code, 0) << first.out;
    // This recording has no checkpoints, so the message tells only that none was missed. That two
    // replays are the same run is shown by comparing their traces below.
    EXPECT_NE(first.out.find("the run met the recording at every checkpoint"), std::string::npos);
    // Both options would matter if they counted: seed 3 in place of 7, and a store in a folder
    // that is not expected to exist. The run must succeed and tell that each gave way.
    const auto second =
        shell(replay(file, "--seed 3 --prefs /nonexistent/p.db --trace-positions 10 --trace " + b));
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_NE(second.out.find("--seed gives way to the recording's own"), std::string::npos);
    EXPECT_NE(second.out.find("--prefs gives way to the recording's own"), std::string::npos);
    // Compared byte for byte, so the trace must hold nothing that differs between the two
    // commands, such as its own path or the options overruled.
    EXPECT_EQ(readAll(a), readAll(b));
    // The recording's seed and frame count, and the hero walked.
    EXPECT_NE(readAll(a).find("\"seed\":7"), std::string::npos);
    EXPECT_NE(readAll(a).find("\"frames\":120"), std::string::npos);
    EXPECT_NE(readAll(a).find("\"positions\""), std::string::npos);
}

TEST(ReplayCommand, OtherContentIsRefusedUnlessForcedAndADivergenceIsToldWithItsFrames) {
    const std::string content = pounce::app::folderFingerprint(POUNCE_CONTENT_DIR);
    const std::string other = dryWalk(tempFile("other.rec"), "00000000deadbeef");
    const auto refused = shell(replay(other));
    // Exit code 2 stands for a command refused before playing; 1 is kept for a replay that ran and
    // left its recording.
    EXPECT_EQ(refused.code, 2) << refused.out;
    EXPECT_NE(refused.out.find("was recorded with other content (fingerprint 00000000deadbeef"),
              std::string::npos)
        << refused.out;
    EXPECT_EQ(refused.out.find("replaying"), std::string::npos) << "nothing was played";

    const auto forced = shell(replay(other, "--force"));
    // The recording has no checkpoint to miss, so playing it over other content ends well.
    EXPECT_EQ(forced.code, 0) << forced.out;
    EXPECT_NE(forced.out.find("played anyway (--force)"), std::string::npos) << forced.out;

    // A checkpoint the run cannot meet: the replay tells where the run left the recording and
    // fails, as a run that should have been the same and was not.
    const std::string off = dryWalk(tempFile("off.rec"), content, 42);
    const auto diverged = shell(replay(off));
    EXPECT_EQ(diverged.code, 1) << diverged.out;
    // The only checkpoint is at frame 60, so the run can be narrowed down no further than the
    // stretch from the start, frame 0, to there.
    EXPECT_NE(diverged.out.find("goes its own way between frame 0 and frame 60"), std::string::npos)
        << diverged.out;
    // With --force the same divergence no longer fails the command.
    EXPECT_EQ(shell(replay(off, "--force")).code, 0);
}

TEST(ReplayCommand, ScriptsAndForceWithoutAReplayAndAReplayAsOutputAreRefused) {
    const std::string content = pounce::app::folderFingerprint(POUNCE_CONTENT_DIR);
    // A recording that would play, so the cases using it are refused for their options and not for
    // the file.
    const std::string file = dryWalk(tempFile("walk.rec"), content);
    // The third case would write the trace over the very recording being replayed. In the last one
    // nothing has written the file, so the name must stay unused in this test.
    const struct {
        std::string args, told;
    } cases[] = {
        {"play --replay " + file + " --script " + file, "--replay and --script exclude each other"},
        {"play --force", "--force is for --replay"},
        {"play --replay " + file + " --trace " + file, "the recording played (--replay)"},
        {"play --replay " + tempFile("missing.rec"), "cannot read the recording"},
    };
    for (const auto& c : cases) {
        const auto r = shell(std::string(POUNCE_BINARY) + " " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.told), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
