#pragma once
// What a camera or controller needs and may not find in its scene (a target, a marker, an
// animation player): without it the component skips its work, and says so once in the log.
#include <string>

namespace pounce {
class Component;
}

namespace pounce::game {

class MissingOnce {
  public:
    // True when `present`; otherwise writes "<Type> on "<object>": no <what>" the first time.
    bool check(bool present, const Component& owner, const std::string& what);

  private:
    bool logged_ = false;
};

}  // namespace pounce::game
