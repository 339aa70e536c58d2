/*
 * Sets up a run from a recording, plays it and judges the result. `prepareReplay` reads the file
 * and overwrites the run's starting options, then the front end given to `play` installs a
 * `Replayer` in the session, runs frames until it is done and turns its findings into the exit
 * status. The installing step must come first, because running and finishing both use the replayer
 * it stored.
 */
#include "replay/replay_run.h"

#include <filesystem>

#include <fmt/format.h>

#include "content_overrides.h"
#include "engine/engine.h"
#include "folder_fingerprint.h"
#include "script/runner.h"

namespace pounce::app::replay {

std::optional<Recording> prepareReplay(PlayOptions& run, const std::string& command,
                                       std::ostream& out, std::ostream& err) {
    if (!run.script.empty()) {
        err << command << ": --replay and --script exclude each other\n";
        return std::nullopt;
    }
    // `run.force` lets other format versions through the reader, so a version that differs below
    // has been forced.
    auto rec = readRecording(run.replay, run.force);
    if (!rec) {
        err << command << ": " << rec.error() << "\n";
        return std::nullopt;
    }
    const Start& s = rec->start;
    if (s.version != kFormatVersion)
        err << fmt::format(
            "{}: {} is in format version {}, not {}: played as far as this version reads it "
            "(--force){}\n",
            command, run.replay, s.version, kFormatVersion,
            rec->linesNotUnderstood ? fmt::format(", {} lines passed over", rec->linesNotUnderstood)
                                    : "");
    const std::string content = folderFingerprint(run.session.contentDir);
    // The fingerprint covers the content folder as it is now. A mismatch stops an unforced replay
    // here, before any of the session's options are changed.
    if (content != s.contentFingerprint) {
        if (!run.force) {
            err << fmt::format(
                "{}: {} was recorded with other content (fingerprint {}, this content {}): it "
                "would not play the same (--force plays it and tells where it goes its own "
                "way)\n",
                command, run.replay, s.contentFingerprint, content);
            return std::nullopt;
        }
        err << fmt::format("{}: {} was recorded with other content; played anyway (--force)\n",
                           command, run.replay);
    }
    for (const std::string& option : run.startGiven)
        err << fmt::format("{}: {} gives way to the recording's own\n", command, option);
    run.session.seed = s.seed;
    run.session.frameTime = s.frameTime;
    run.session.scene = s.scene;
    run.session.prefsPath = ":memory:";
    run.session.storeValues = s.store;
    // Emptied first, so that overrides from this command line do not mix with the recorded ones.
    run.session.overrides.clear();
    for (const std::string& set : s.sets) {
        // The recorded text is parsed afresh. If one entry fails, `run` has already been partly
        // changed, so the caller must not go on to play it.
        auto parsed = parseOverride(set);
        if (!parsed) {
            err << fmt::format("{}: {}: the recorded --set {}\n", command, parsed.error(), set);
            return std::nullopt;
        }
        run.session.overrides.push_back(std::move(*parsed));
    }
    run.replayedScript = s.script;
    out << fmt::format("replaying {}: seed {}, {} requests, up to frame {}\n", run.replay, s.seed,
                       rec->requests.size(),
                       rec->lastFrame ? std::to_string(*rec->lastFrame) : "of the last request");
    // Moves the requests and checkpoints out of the result instead of copying them.
    return std::move(*rec);
}

Replayer& attachReplayer(Session& session, Recording recording) {
    auto replayer = std::make_unique<Replayer>(session.engine(), std::move(recording));
    // Taken before the pointer is handed to the engine, since `replayer` is null after the move.
    // The object itself does not move, so the reference stays good for as long as the engine keeps
    // the system.
    Replayer& r = *replayer;
    session.engine().addSystem(std::move(replayer));
    return r;
}

void playRecording(Session& session, const Replayer& replayer) {
    Engine& engine = session.engine();
    // Tested before each frame, so a recording whose last frame is already reached runs none. A
    // replayed quit request ends the loop through the second test.
    while (!replayer.finished() && !engine.application().quitRequested())
        engine.frame();
}

int replayOutcome(const Replayer& r, bool forced, int code, std::ostream& out, std::ostream& err) {
    // Missed requests are reported but do not change the exit status by themselves.
    if (r.missedRequests())
        err << fmt::format("replay: {} widget requests found no object (the first at {})\n",
                           r.missedRequests(), r.firstMissed());
    if (const auto& d = r.divergence()) {
        err << fmt::format(
            "replay: the run goes its own way between frame {} and frame {}: from there on it "
            "is not the recorded session\n",
            d->metAt, d->missedAt);
        // An unforced run that diverged with code 0 returns `ExpectFailed`. A forced one keeps its
        // 0, and a code that was already not 0 is kept either way, so the earlier failure is not
        // hidden.
        return forced || code != 0 ? code : script::ExpectFailed;
    }
    out << "replay: the run met the recording at every checkpoint\n";
    return code;
}

namespace {

class ReplayFrontEnd : public RunFrontEnd {
  public:
    ReplayFrontEnd(Recording rec, bool forced) : rec_(std::move(rec)), forced_(forced) {}
    bool attach(Session& session, std::string&) override {
        // Moves `rec_` away, so this can be done only once for each front end.
        replayer_ = &attachReplayer(session, std::move(rec_));
        return true;
    }
    bool autoplay() const override { return false; }
    int run(Session& session) override {
        playRecording(session, *replayer_);
        return 0;
    }
    int finish(Session&, int code, std::ostream& out, std::ostream& err) override {
        return replayOutcome(*replayer_, forced_, code, out, err);
    }

  private:
    Recording rec_;
    bool forced_;
    // Null until `attach`, and not owned: the engine was given the object.
    Replayer* replayer_ = nullptr;
};

}  // namespace

// Takes `run` by value because `prepareReplay` rewrites it; the caller's options stay as they
// were.
int runReplay(PlayOptions run, std::ostream& out, std::ostream& err) {
    auto rec = prepareReplay(run, "pounce play", out, err);
    if (!rec) return script::BadInput;
    ReplayFrontEnd frontEnd(std::move(*rec), run.force);
    return play(run, out, err, &frontEnd);
}

}  // namespace pounce::app::replay
