#pragma once
// Keeps the game's fixed frames in step with the wall clock, `speed` times faster than real time
// (0: as fast as the machine goes), and says when the display is due a new picture: at most
// once per refresh, never more often than frames come. Wall times are given, so it is plain
// arithmetic and the game's own time never sees the clock.
namespace pounce::view {

class FramePacer {
  public:
    FramePacer(double frameTime, double speed, double refreshRate);

    // After a game frame that ended at wall time `now`: seconds to wait before the next one.
    double waitAfterFrame(double now);
    // Whether a picture is due at `now`; `rendered` records that one was shown.
    bool renderDue(double now) const;
    void rendered(double now) { lastRender_ = now; }

  private:
    double frameTime_;
    double speed_;
    double refreshInterval_;
    double target_ = -1.0;  // wall time the next frame should end at
    double lastRender_ = -1e9;
};

}  // namespace pounce::view
