#include "window/window_command.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "audio/audio_output.h"
#include "engine/engine.h"
#include "output_guard.h"
#include "replay/replay_run.h"
#include "script/runner.h"
#include "view/view.h"
#include "window/session_recording.h"
#include "window/window_script.h"

namespace pounce::app {

namespace {

// A screenshot with nothing else to do shows the game after this many frames.
constexpr long kScreenshotFrames = 1;

class WindowFrontEnd : public RunFrontEnd {
  public:
    WindowFrontEnd(const WindowOptions& o, const std::string& script,
                   std::optional<replay::Recording> replay, bool forced)
        : o_(o),
          scripted_(!script.empty()),
          script_(script == "-" ? "<stdin>" : script),
          snapshotOnly_(!o.screenshot.empty() && !scripted_ && !o.autoplay && !replay),
          replay_(std::move(replay)),
          forced_(forced) {}

    bool attach(Session& session, std::string& error) override {
        if (!o_.record.empty() && !recording_.open(session, o_.record, script_, error)) {
            error = "pounce window: " + error;
            return false;
        }
        view::ViewOptions vo;
        // A screenshot alone runs its frames as fast as they go and draws every one of them.
        vo.speed = snapshotOnly_ ? 0.0 : o_.speed;
        vo.renderEveryFrame = snapshotOnly_;
        // A replay's input is the recording's; the window's own does not reach the game.
        vo.interactive = !o_.autoplay && !replay_;
        vo.title = o_.autoplay ? "Pounce (autoplay)" : replay_ ? "Pounce (replay)" : "Pounce";
        if (!o_.record.empty()) vo.requests = &recording_;
        vo.contentDir = session.options().contentDir;
        vo.assetDir = POUNCE_ASSET_DIR;
        vo.debugShapes = o_.debugShapes;
        vo.shadows = !o_.noShadows;
        vo.width = o_.width;
        vo.height = o_.height;
        // A person's window opens at the size it was left at, kept beside the store; a window
        // on a store in memory (the tests) keeps nothing.
        const std::string& prefs = session.options().prefsPath;
        if (!prefs.empty() && prefs != ":memory:")
            vo.sizeFile = (std::filesystem::path(prefs).parent_path() / "window.json").string();
        vo.sizeGiven = o_.sizeGiven;
        // M switches the sound, and the sign that says it is off, with or without a device.
        vo.soundMuted = [this] { return muted_; };
        vo.keyPressed = [this](KeyCode key) {
            if (key != KeyCode::M) return;
            muted_ = !muted_;
            if (sound_) sound_->setMuted(muted_);
        };
        view_ = view::View::open(session.engine(), vo, error);
        if (!view_) {
            error = "pounce window: " + error;
            return false;
        }
        // A watched or scripted run is shot at its frame N from the start, and goes on.
        if (!snapshotOnly_ && !o_.screenshot.empty() && o_.frames > 0)
            view_->screenshotAtFrame(o_.frames, o_.screenshot, false);
        if (!openSound(session.engine(), error)) return false;
        if (replay_) replayer_ = &replay::attachReplayer(session, std::move(*replay_));
        return true;
    }

    void detach() override {
        // A run stopped before its end (Ctrl-C) keeps its recording, to the frame it reached.
        if (std::string error; !recording_.finish(error))
            std::cerr << "pounce window: " << error << "\n";
        sound_.reset();
        view_.reset();
    }

    void addCommands(script::Runner& runner) override { addWindowCommands(runner, *view_); }

    bool autoplay() const override { return o_.autoplay; }

    // A person ends a game of their own by closing the window; under the autoplay driver or a
    // script, closing it stops a run that had more to do.
    std::string interruption() const override {
        return view_ && view_->closed() && (o_.autoplay || scripted_) ? "the window was closed"
                                                                      : "";
    }

    int run(Session& session) override {
        Engine& engine = session.engine();
        if (snapshotOnly_) {
            engine.runFrames(o_.frames >= 0 ? o_.frames : kScreenshotFrames);
            return 0;
        }
        if (replayer_) {
            // The recording plays to its end, or until the window closes.
            while (!replayer_->finished() && !view_->closed() &&
                   !engine.application().quitRequested())
                engine.frame();
            return 0;
        }
        // A person plays until the window closes or the game quits.
        while (!view_->closed() && !engine.application().quitRequested())
            engine.frame();
        return 0;
    }

    int finish(Session& session, int code, std::ostream& out, std::ostream& err) override {
        code = finishShot(session, code, out, err);
        if (replayer_) code = replay::replayOutcome(*replayer_, forced_, code, out, err);
        if (!o_.record.empty()) {
            if (std::string error; !recording_.finish(error)) {
                err << "pounce window: " << error << "\n";
                return script::BadInput;
            }
            out << "recorded " << o_.record << "\n";
        }
        return code;
    }

  private:
    int finishShot(Session& session, int code, std::ostream& out, std::ostream& err) {
        if (o_.screenshot.empty()) return code;
        std::string error = view_->frameShotError();
        // A run that ended before its frame N goes on to it.
        if (!snapshotOnly_ && o_.frames > 0 && !view_->frameShotTaken() && error.empty() &&
            view_->framesSeen() < o_.frames) {
            view_->screenshotAtFrame(-1, "", false);
            session.engine().runFrames(o_.frames - view_->framesSeen());
        }
        if (!error.empty() ||
            (!view_->frameShotTaken() && !view_->screenshot(o_.screenshot, error))) {
            err << "pounce window: " << error << "\n";
            return script::BadInput;
        }
        out << "screenshot " << o_.screenshot << " (" << view_->picturesDrawn()
            << " pictures drawn)\n";
        return code;
    }

    // The sound follows the game; a machine without a sound device plays silent and says so once.
    // A sound log asked for and not writable stops the run before it starts.
    bool openSound(Engine& engine, std::string& error) {
        audio::AudioOutputOptions ao;
        ao.soundDir = POUNCE_SOUND_DIR;
        ao.muted = o_.mute;
        ao.logFile = o_.soundLog;
        if (!ao.logFile.empty() && !std::ofstream(ao.logFile)) {
            error = "pounce window: cannot write the sound log " + ao.logFile;
            return false;
        }
        std::string note;
        sound_ = audio::AudioOutput::open(engine, ao, note);
        if (!sound_) std::cerr << "pounce window: " << note << "\n";
        return true;
    }

    WindowOptions o_;
    bool muted_ = o_.mute;
    bool scripted_;
    std::string script_;
    bool snapshotOnly_;
    std::optional<replay::Recording> replay_;
    bool forced_;
    replay::Replayer* replayer_ = nullptr;
    SessionRecording recording_;
    std::unique_ptr<view::View> view_;
    std::unique_ptr<audio::AudioOutput> sound_;
};

}  // namespace

int runWindow(const PlayOptions& given, const WindowOptions& window, std::ostream& out,
              std::ostream& err) {
    PlayOptions run = given;
    if (window.autoplay && !run.script.empty()) {
        err << "pounce window: --autoplay and --script exclude each other\n";
        return script::BadInput;
    }
    if (!window.record.empty() && (window.autoplay || !run.replay.empty())) {
        err << "pounce window: --record writes what a person or a script does in the window, "
               "not --autoplay or --replay\n";
        return script::BadInput;
    }
    if (!run.replay.empty() && window.autoplay) {
        err << "pounce window: --autoplay and --replay exclude each other\n";
        return script::BadInput;
    }
    if (window.frames >= 0 && window.screenshot.empty()) {
        err << "pounce window: --frames counts the frames before a --screenshot\n";
        return script::BadInput;
    }
    if (std::string error; !outputsAreSafe(
            {{"--screenshot", window.screenshot},
             {"--trace", run.session.traceFile},
             {"--summary", run.summaryFile},
             {"--sound-log", window.soundLog},
             {"--record", window.record}},
            {run.session.prefsPath, run.script, run.session.contentDir, run.replay}, error)) {
        err << "pounce window: " << error << "\n";
        return script::BadInput;
    }
    if (run.levelsGiven && !window.autoplay && run.script.empty())
        err << "pounce window: --levels is for --autoplay; a person plays until the window "
               "closes\n";
    std::optional<replay::Recording> recording;
    if (!run.replay.empty()) {
        recording = replay::prepareReplay(run, "pounce window", out, err);
        if (!recording) return script::BadInput;
    }
    WindowFrontEnd frontEnd(window, run.script, std::move(recording), run.force);
    return play(run, out, err, &frontEnd);
}

}  // namespace pounce::app
