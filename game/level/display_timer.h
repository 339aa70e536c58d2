#pragma once
// The countdown of a timed mission: minutes and seconds shown on a label as "m:s", counted down
// in game time, and the process-wide mission-over flag, raised once the clock has run out or
// the shooter kit's player is nearly dead (its health copy at 1 or less). The clock's start
// values are process-wide and set by whoever starts a timed mission. The component also
// carries two buttons that open store pages.
//
// A second of the clock is a second of game time: the hundredths left of the current second
// are counted in double precision and what a frame overshoots is carried into the next second,
// so the clock stays within a frame of game time however long it runs.
#include <string>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {
class Text;
}

namespace pounce::game {

class DisplayTimer : public Component {
  public:
    std::string brindlemoor_link;  // store page addresses: settings of the scene
    std::string tessavane_link;
    static inline bool isGameOver = false;
    Ref<Text> timer;
    static inline float minutes = 0.0f;
    static inline float seconds = 0.0f;  // 0 to 59
    float miliseconds = 0.0f;            // hundredths left of the current second

    static constexpr float kNearlyDead = 1.0f;  // a health copy at or below this ends the mission

    void start() override;
    void update() override;

    // Open the two store pages; a link the scene left empty opens nothing.
    void Brindlemoor();
    void tessavane();

    // Raises the mission-over flag; the shooter kit's player calls it in every frame it is down.
    static void playerDown();

    static void describe(TypeBuilder<DisplayTimer>& t);

  private:
    double hundredths_ = 0.0;  // the exact count behind `miliseconds`
};

}  // namespace pounce::game
