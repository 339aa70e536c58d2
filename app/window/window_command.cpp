#include "window/window_command.h"

#include <memory>

#include "engine/engine.h"
#include "script/runner.h"
#include "view/view.h"
#include "window/window_script.h"

namespace pounce::app {

namespace {

// A screenshot with nothing else to do shows the game after this many frames.
constexpr long kScreenshotFrames = 1;

class WindowFrontEnd : public RunFrontEnd {
  public:
    WindowFrontEnd(const WindowOptions& o, bool scripted)
        : o_(o),
          scripted_(scripted),
          snapshotOnly_(!o.screenshot.empty() && !scripted && !o.autoplay) {}

    bool attach(Session& session, std::string& error) override {
        view::ViewOptions vo;
        // A screenshot alone runs its frames as fast as they go and draws every one of them.
        vo.speed = snapshotOnly_ ? 0.0 : o_.speed;
        vo.renderEveryFrame = snapshotOnly_;
        vo.interactive = !o_.autoplay;
        vo.title = o_.autoplay ? "Pounce (autoplay)" : "Pounce";
        vo.contentDir = session.options().contentDir;
        vo.debugShapes = o_.debugShapes;
        vo.width = o_.width;
        vo.height = o_.height;
        view_ = view::View::open(session.engine(), vo, error);
        if (!view_) error = "pounce window: " + error;
        return view_ != nullptr;
    }

    void detach() override { view_.reset(); }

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
        // A person plays until the window closes or the game quits.
        while (!view_->closed() && !engine.application().quitRequested())
            engine.frame();
        return 0;
    }

    int finish(Session& session, int code, std::ostream& out, std::ostream& err) override {
        if (o_.screenshot.empty()) return code;
        if (!snapshotOnly_ && o_.frames > 0) session.engine().runFrames(o_.frames);
        std::string error;
        if (!view_->screenshot(o_.screenshot, error)) {
            err << "pounce window: " << error << "\n";
            return script::BadInput;
        }
        out << "screenshot " << o_.screenshot << " (" << view_->picturesDrawn()
            << " pictures drawn)\n";
        return code;
    }

  private:
    WindowOptions o_;
    bool scripted_;
    bool snapshotOnly_;
    std::unique_ptr<view::View> view_;
};

}  // namespace

int runWindow(const PlayOptions& run, const WindowOptions& window, std::ostream& out,
              std::ostream& err) {
    if (window.autoplay && !run.script.empty()) {
        err << "pounce window: --autoplay and --script exclude each other\n";
        return script::BadInput;
    }
    if (window.frames >= 0 && window.screenshot.empty()) {
        err << "pounce window: --frames counts the frames before a --screenshot\n";
        return script::BadInput;
    }
    if (run.levelsGiven && !window.autoplay && run.script.empty())
        err << "pounce window: --levels is for --autoplay; a person plays until the window "
               "closes\n";
    WindowFrontEnd frontEnd(window, !run.script.empty());
    return play(run, out, err, &frontEnd);
}

}  // namespace pounce::app
