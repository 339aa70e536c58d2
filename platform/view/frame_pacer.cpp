#include "view/frame_pacer.h"

#include <algorithm>

namespace pounce::view {

namespace {
// Further behind than this, the game stops trying to catch up and goes on from now.
constexpr double kMaxLag = 0.25;
// A picture a little early is still on time: refresh intervals jitter.
constexpr double kRefreshSlack = 0.002;
}  // namespace

FramePacer::FramePacer(double frameTime, double speed, double refreshRate)
    : frameTime_(frameTime),
      speed_(std::max(0.0, speed)),
      refreshInterval_(refreshRate > 0 ? 1.0 / refreshRate : 1.0 / 60.0) {}

double FramePacer::waitAfterFrame(double now) {
    if (speed_ <= 0.0) return 0.0;
    const double step = frameTime_ / speed_;
    target_ = target_ < 0 ? now + step : target_ + step;
    if (now - target_ > kMaxLag) target_ = now;
    return std::max(0.0, target_ - now);
}

bool FramePacer::renderDue(double now) const {
    return now - lastRender_ >= refreshInterval_ - kRefreshSlack;
}

}  // namespace pounce::view
