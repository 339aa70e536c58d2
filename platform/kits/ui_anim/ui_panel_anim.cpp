/*
 * Runs panel animations as timed states. Show and Hide send the panel and the visible panels below
 * it through begin, which either finishes at once or hands the system an end time; the system's
 * frame update later calls finish. Each begin raises the panel's generation, so a timer left from
 * an earlier call no longer matches and does nothing.
 */
#include "kits/ui_anim/ui_panel_anim.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"

namespace pounce {

namespace {

// Kept in the order of PanelState's enumerators, so that a state's number finds its name.
constexpr const char* kStateNames[] = {"Hidden", "Showing", "Shown", "Hiding"};

// Panels below `root` that are switched on themselves all the way up to it: the ones that
// become visible with it.
std::vector<UIPanelAnim*> visibleDescendants(const GameObject& root) {
    std::vector<UIPanelAnim*> out;
    for (const auto& child : root.children()) {
        // A child switched off hides its whole branch, so nothing below it is searched.
        if (!child->activeSelf()) continue;
        for (UIPanelAnim* p : child->getComponents<UIPanelAnim>())
            out.push_back(p);
        for (UIPanelAnim* p : visibleDescendants(*child))
            out.push_back(p);
    }
    return out;
}

}  // namespace

std::span<const char* const> enumNames(PanelState) {
    return kStateNames;
}

PanelState UIPanelAnim::state() const {
    // Under an inactive parent the panel reports Hidden, while state_ keeps its own value.
    return gameObject().activeInHierarchy() ? state_ : PanelState::Hidden;
}

bool UIPanelAnim::visible() const {
    const PanelState s = state();
    return s == PanelState::Shown || s == PanelState::Showing;
}

bool UIPanelAnim::animating() const {
    const PanelState s = state();
    return s == PanelState::Showing || s == PanelState::Hiding;
}

void UIPanelAnim::onEnable() {
    // Switched on by plain activation, not by Show: it is simply there.
    if (state_ == PanelState::Hidden) state_ = PanelState::Shown;
}

void UIPanelAnim::Show() {
    // Activation comes first because onEnable may set the state to Shown, which begin then
    // replaces with Showing.
    gameObject().SetActive(true);
    begin(PanelState::Showing, inDuration, false);
    ++inPlays_;
    for (UIPanelAnim* child : visibleDescendants(gameObject())) {
        child->begin(PanelState::Showing, child->inDuration, false);
        ++child->inPlays_;
    }
}

void UIPanelAnim::Hide() {
    if (!gameObject().activeInHierarchy()) {
        // Nothing on screen to animate.
        gameObject().SetActive(false);
        state_ = PanelState::Hidden;
        // Retires a timer still tracked from an earlier show or hide.
        ++generation_;
        return;
    }
    // With 0.25 here and 0.6 on a child, this panel stays active for 0.6 seconds, so the child's
    // animation is not cut off. The children themselves are not deactivated; they vanish with this
    // object.
    float longest = outDuration;
    for (UIPanelAnim* child : visibleDescendants(gameObject())) {
        child->begin(PanelState::Hiding, child->outDuration, false);
        ++child->outPlays_;
        longest = std::max(longest, child->outDuration);
    }
    ++outPlays_;
    // Comes last because a zero duration finishes inside this call and deactivates the object,
    // after which the panels below would no longer be on screen.
    begin(PanelState::Hiding, longest, true);
}

void UIPanelAnim::begin(PanelState s, float duration, bool deactivateAtEnd) {
    state_ = s;
    deactivateAtEnd_ = deactivateAtEnd;
    const std::uint64_t gen = ++generation_;
    Engine* engine = Engine::currentOrNull();
    UiAnimSystem* system = engine ? engine->system<UiAnimSystem>() : nullptr;
    // With no time to wait or no system to do the timing, the end state is reached right here
    // instead of never.
    if (duration <= 0.0f || !system) {
        finish(gen);
        return;
    }
    // Earlier entries for this panel stay in the list until they fall due; finish then rejects
    // them by generation.
    system->track(*this, gen, engine->time().unscaledTime + duration);
}

void UIPanelAnim::finish(std::uint64_t generation) {
    if (generation != generation_) return;  // a later show or hide took over
    if (state_ == PanelState::Showing) {
        state_ = PanelState::Shown;
    } else if (state_ == PanelState::Hiding) {
        state_ = PanelState::Hidden;
        if (deactivateAtEnd_) gameObject().SetActive(false);
    }
}

void UIPanelAnim::describe(TypeBuilder<UIPanelAnim>& t) {
    t.field("inDuration", &UIPanelAnim::inDuration)
        .field("outDuration", &UIPanelAnim::outDuration)
        .property("state", &UIPanelAnim::state)
        .property("visible", &UIPanelAnim::visible)
        .property("animating", &UIPanelAnim::animating)
        .property("inPlays", &UIPanelAnim::inPlays)
        .property("outPlays", &UIPanelAnim::outPlays)
        .handler("Show", &UIPanelAnim::Show)
        .handler("Hide", &UIPanelAnim::Hide);
}

void UiAnimSystem::track(UIPanelAnim& panel, std::uint64_t generation, double endsAt) {
    entries_.push_back({Handle<UIPanelAnim>(&panel), generation, endsAt});
}

void UiAnimSystem::frameUpdate(double) {
    const double now = Engine::current().time().unscaledTime;
    // Ending one animation may start another (a hidden panel's script shows the next one), so
    // take the due entries out before calling back.
    std::vector<Entry> due;
    std::erase_if(entries_, [&](const Entry& e) {
        // A destroyed panel's entry is dropped without a callback.
        if (!e.panel) return true;
        // The small tolerance keeps rounding from delaying an end by a whole frame.
        if (e.endsAt > now + 1e-9) return false;
        due.push_back(e);
        return true;
    });
    // The handle is asked again for each entry, since an earlier finish may have led to this
    // panel's removal.
    for (const Entry& e : due)
        if (UIPanelAnim* p = e.panel.get()) p->finish(e.generation);
}

}  // namespace pounce
