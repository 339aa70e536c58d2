/*
 * Runs the mission clock by spending the hundredths of the current second frame by frame and
 * borrowing a second when they are used up. The double count is the working value, and the public
 * float is its copy, through which outside code can set it.
 */
#include "game/level/display_timer.h"

#include <fmt/format.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "kits/shooter/shooter_player.h"

namespace pounce::game {

namespace {
constexpr double kHundredthsPerSecond = 100.0;
// What is left of a second after the frames that make it up, give or take rounding.
constexpr double kRoundingSlack = 1e-6;
}  // namespace

void DisplayTimer::start() {
    isGameOver = false;
    hundredths_ = miliseconds;
}

void DisplayTimer::update() {
    // Returns before any counting, so the clock and its label stand still once the mission has
    // ended this way.
    if ((minutes <= 0.0f && seconds <= 0.0f) || ShooterPlayer::curr_health <= kNearlyDead) {
        isGameOver = true;
        return;
    }
    // A value set from outside (a script, the inspector) takes over the count.
    if (miliseconds != static_cast<float>(hundredths_)) hundredths_ = miliseconds;
    if (hundredths_ <= kRoundingSlack) {
        // At 2:0 with -0.5 hundredths left, the clock becomes 1:59 with 99.5, before this frame's
        // time is taken off.
        if (seconds <= 0.0f) {
            minutes -= 1.0f;
            seconds = 59.0f;
        } else {
            seconds -= 1.0f;
        }
        hundredths_ += kHundredthsPerSecond;
    }
    hundredths_ -= kHundredthsPerSecond * Engine::current().time().deltaTime;
    // Must be the plain cast of the count, or the comparison above would take the difference for
    // an outside change.
    miliseconds = static_cast<float>(hundredths_);
    if (timer) timer->text = fmt::format("{}:{}", minutes, seconds);
}

void DisplayTimer::Brindlemoor() {
    if (!brindlemoor_link.empty()) Application::OpenURL(brindlemoor_link);
}

void DisplayTimer::tessavane() {
    if (!tessavane_link.empty()) Application::OpenURL(tessavane_link);
}

void DisplayTimer::playerDown() {
    isGameOver = true;
}

void DisplayTimer::describe(TypeBuilder<DisplayTimer>& t) {
    t.field("brindlemoor_link", &DisplayTimer::brindlemoor_link)
        .field("tessavane_link", &DisplayTimer::tessavane_link)
        .staticField("isGameOver", &DisplayTimer::isGameOver)
        .field("timer", &DisplayTimer::timer)
        .staticField("minutes", &DisplayTimer::minutes)
        .staticField("seconds", &DisplayTimer::seconds)
        .field("miliseconds", &DisplayTimer::miliseconds)
        .handler("Brindlemoor", &DisplayTimer::Brindlemoor)
        .handler("tessavane", &DisplayTimer::tessavane);
}

}  // namespace pounce::game
