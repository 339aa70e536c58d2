#pragma once
// The UI animation stand-in: a panel plays its in-animations when shown and its out-animations
// when hidden, the panels below it included. Showing makes the panel active at once; hiding
// leaves it active until the out-animations end. Animations run in unscaled time, so menus stay
// alive while the game is paused.
#include <cstdint>
#include <span>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/system.h"

namespace pounce {

enum class PanelState { Hidden, Showing, Shown, Hiding };
std::span<const char* const> enumNames(PanelState);

class UIPanelAnim : public Component {
  public:
    float inDuration = 0.25f;   // seconds of unscaled time
    float outDuration = 0.25f;  // seconds of unscaled time

    // Plays the in-animations of this panel and of the visible panels below it.
    void Show();
    // Plays the out-animations; the panel turns inactive when the longest of them ends.
    void Hide();

    PanelState state() const;
    bool visible() const;  // shown or on its way in
    bool animating() const;
    int inPlays() const { return inPlays_; }
    int outPlays() const { return outPlays_; }

    void onEnable() override;

    // Called by the animation system when a timed animation ends.
    void finish(std::uint64_t generation);

    static void describe(TypeBuilder<UIPanelAnim>& t);

  private:
    void begin(PanelState s, float duration, bool deactivateAtEnd);

    PanelState state_ = PanelState::Shown;
    bool deactivateAtEnd_ = false;
    std::uint64_t generation_ = 0;
    int inPlays_ = 0;
    int outPlays_ = 0;
};

// Ends the running panel animations on time.
class UiAnimSystem : public System {
  public:
    void track(UIPanelAnim& panel, std::uint64_t generation, double endsAt);
    void frameUpdate(double dt) override;
    std::size_t running() const { return entries_.size(); }

  private:
    struct Entry {
        Handle<UIPanelAnim> panel;
        std::uint64_t generation;
        double endsAt;
    };
    std::vector<Entry> entries_;
};

// Null-safe calls for the menus' optional panel references.
inline void showPanel(UIPanelAnim* p) {
    if (p) p->Show();
}
inline void hidePanel(UIPanelAnim* p) {
    if (p) p->Hide();
}

}  // namespace pounce
