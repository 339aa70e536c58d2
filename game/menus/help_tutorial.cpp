/*
 * Shows or skips the help dialog and walks a figure along the waypoints. The index i names the
 * last waypoint asked for, and moving blocks further presses from the start of a step until the
 * tween reports Done or the dialog is closed.
 */
#include "game/menus/help_tutorial.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/state/keys.h"
#include "kits/tween/tween.h"

namespace pounce::game {

void HelpTutorial::start() {
    if (!waypoints.empty() && waypoints[0]) transform().setPosition(waypoints[0]->position());
    // Compared with one exact marker string, the same that NverShow stores; any other value shows
    // the dialog and stops game time.
    const bool neverShow = PlayerPrefs::GetString(keys::NeverShow) == keys::neverShowHelp;
    if (Help_dialog) Help_dialog->SetActive(!neverShow);
    Time::setTimeScale(neverShow ? 1.0f : 0.0f);
}

void HelpTutorial::update() {
    // The cast comes before the subtraction, so an empty list gives -1 and the test below returns.
    // With 3 waypoints, last is 2 and two presses reach the end.
    const int last = static_cast<int>(waypoints.size()) - 1;
    if (moving || i >= last || !EngineInput::GetKeyDown(KeyCode::A)) return;
    ++i;
    moving = true;
    Transform* to = waypoints[static_cast<std::size_t>(i)];
    if (!to || !player1) {
        moving = false;  // nothing to move, so no completion will come
        return;
    }
    TweenMove move;
    move.position = to->position();
    move.speed = m_speed;
    move.ease = Ease::Linear;
    // Must match the handler name registered in describe, or moving would stay set and block the
    // next step.
    move.message = "Done";
    move.receiver = &gameObject();
    Tween::MoveTo(player1, move);
}

void HelpTutorial::Exit_btn() {
    moving = false;
    if (Help_dialog) Help_dialog->SetActive(false);
    Time::setTimeScale(1.0f);
}

void HelpTutorial::NverShow() {
    PlayerPrefs::SetString(keys::NeverShow, keys::neverShowHelp);
    PlayerPrefs::Save();
    Time::setTimeScale(1.0f);
}

void HelpTutorial::Done() {
    moving = false;
}

void HelpTutorial::describe(TypeBuilder<HelpTutorial>& t) {
    t.field("waypoints", &HelpTutorial::waypoints)
        .field("m_speed", &HelpTutorial::m_speed)
        .field("player1", &HelpTutorial::player1)
        .field("i", &HelpTutorial::i)
        .field("moving", &HelpTutorial::moving)
        .field("Help_dialog", &HelpTutorial::Help_dialog)
        .handler("Exit_btn", &HelpTutorial::Exit_btn)
        .handler("NverShow", &HelpTutorial::NverShow)
        .handler("next_btn", &HelpTutorial::next_btn)
        .handler("Done", &HelpTutorial::Done);
}

}  // namespace pounce::game
