#pragma once
// The kitten screen: the carousel of kittens, the first one the shop's own money pays for
// bought, and the way back to the level.
#include "toolkit.h"

namespace pounce::app::road {

class KittenScreen {
  public:
    explicit KittenScreen(Toolkit& t) : t_(t) {}

    void play();
    // The kitten screen has been seen on this road.
    bool visited() const { return visited_; }
    // Whether this weapon screen is the one the kittens led back to (asked once per visit).
    bool takeBackFromKittens();

  private:
    Toolkit& t_;
    bool visited_ = false;
    bool backFromKittens_ = false;
};

}  // namespace pounce::app::road
