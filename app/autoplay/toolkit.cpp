/*
 * Finds objects and buttons in the active scene, presses them, runs the engine while the game
 * catches up and writes the player's narration. A lookup that finds nothing answers null, "?" or
 * an empty optional, while a press that fails or a scene that does not change goes through
 * stuck(). That narrates the reason and sets code_, which code() hands out as the exit status.
 * Nothing is stopped by it, so callers must act on the false or on code().
 */
#include "toolkit.h"

#include <ostream>

#include <fmt/format.h>

#include "autoplay.h"
#include "game/state/keys.h"
#include "narration.h"
#include "session.h"

namespace pounce::app::road {

// The session, its engine, the streams and the tally are not owned and must outlive the toolkit.
// `err` may be null; contentLoads() then puts the error text into the narration instead.
Toolkit::Toolkit(Session& session, std::ostream& out, std::ostream* err, RunTally& tally)
    : session_(session), e_(session.engine()), out_(out), err_(err), tally_(tally) {}

std::string Toolkit::sceneName() const {
    return e_.scenes().activeSceneName();
}

GameObject* Toolkit::find(const std::string& path) const {
    Scene* s = e_.scenes().activeScene();
    return s ? s->find(path) : nullptr;
}

std::string Toolkit::labelText(const std::string& path) const {
    GameObject* o = find(path);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "?";
}

bool Toolkit::shown(const std::string& path) const {
    GameObject* o = find(path);
    return o && o->activeInHierarchy();
}

int Toolkit::balance() const {
    return e_.prefs().GetInt(game::keys::coins);
}

// stoi stops at the first character that does not fit, so the count it used must equal the length:
// "500" gives 500, "500 coins" gives nothing. Empty text and numbers too big for an int throw,
// which also ends as nothing.
std::optional<int> Toolkit::number(const std::string& s) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(s, &used);
        if (used == s.size()) return n;
    } catch (...) {
    }
    return std::nullopt;
}

std::optional<int> Toolkit::lastNumber(const std::string& s) {
    const auto end = s.find_last_of("0123456789");
    if (end == std::string::npos) return std::nullopt;
    // In "BUY 500" `end` is 6 and `begin` is 3, the space, so the cut starts at 4 and is 3 long.
    // With no other character before the digits `begin` is npos and the cut starts at 0.
    const auto begin = s.find_last_not_of("0123456789", end);
    return number(s.substr(begin == std::string::npos ? 0 : begin + 1,
                           end - (begin == std::string::npos ? 0 : begin + 1) + 1));
}

bool Toolkit::press(const std::string& path, bool narrate) {
    GameObject* o = find(path);
    if (!o) return stuck("no object \"" + path + "\"");
    Button* b = o->getComponent<Button>();
    if (!b) return stuck("\"" + path + "\" has no button");
    return pressButton(*b, narrate);
}

bool Toolkit::pressButton(Button& b, bool narrate) {
    const std::string path = b.gameObject().path();
    if (narrate) say("press " + path);
    if (!b.press())
        return stuck("the button \"" + path + "\" cannot be pressed (" +
                     (b.interactable ? "not shown" : "not interactable") + ")");
    return true;
}

Button* Toolkit::boundButton(const std::string& component, const std::string& handler,
                             bool shownOnly, GameObject* within) const {
    Button* found = nullptr;
    auto visit = [&](GameObject& o) {
        if (found || (shownOnly && !o.activeInHierarchy())) return;
        for (Button* b : o.getComponents<Button>())
            for (const EventListener& l : b->onClick.persistent())
                if (l.component == component && l.handler == handler) found = b;
    };
    if (within) {
        for (Button* b : within->getComponentsInChildren<Button>(!shownOnly))
            visit(b->gameObject());
    } else if (Scene* s = e_.scenes().activeScene()) {
        s->forEachObject(visit);
    }
    return found;
}

Button* Toolkit::awaitButton(const std::string& component, const std::string& handler,
                             double seconds) {
    const std::string scene = sceneName();
    for (double t = 0; t < seconds && sceneName() == scene; t += kGlance / 5) {
        if (Button* b = boundButton(component, handler, true)) return b;
        e_.runFor(kGlance / 5);
    }
    // One last look catches a button that came up during the final step, and is the whole search
    // when `seconds` is 0.
    return boundButton(component, handler, true);
}

void Toolkit::glance() {
    e_.runFor(kGlance);
}

void Toolkit::leaveScene() {
    const std::string from = sceneName();
    for (double t = 0; t < kSceneChangeLimit; t += kGlance / 5) {
        if (sceneName() != from || !contentLoads()) return;
        e_.runFor(kGlance / 5);
    }
    // contentLoads() is asked before stuck() so that a failed load keeps its own exit code.
    if (sceneName() == from && contentLoads()) stuck("the scene did not change");
}

void Toolkit::say(const std::string& line) {
    out_ << stamp(e_) << "player: " << line << "\n";
    out_.flush();  // a line at a time, like the narration
}

bool Toolkit::contentLoads() {
    // Once a failure has been reported later calls end here, so it is not narrated again.
    if (code_ == kAutoplayBadContent) return false;
    auto error = session_.newContentError();
    if (!error) return true;
    say(fmt::format("cannot go on in scene \"{}\": a scene failed to load{}", sceneName(),
                    err_ ? "" : ": " + *error));
    if (err_) {
        out_.flush();
        *err_ << "pounce: " << *error << "\n";
    }
    code_ = kAutoplayBadContent;
    return false;
}

bool Toolkit::stuck(const std::string& why) {
    say(fmt::format("cannot go on in scene \"{}\": {}", sceneName(), why));
    code_ = kAutoplayStuck;
    return false;
}

int Toolkit::endedEarly(const std::string& why) {
    say(fmt::format("the run ends early in scene \"{}\": {}", sceneName(), why));
    code_ = kAutoplayEndedEarly;
    return code_;
}

}  // namespace pounce::app::road
