#pragma once
// AdsScript: a button handler that opens an external link given by the button.
#include <string>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class AdsScript : public Component {
  public:
    // Opens `url` through the engine, which refuses links that are not http or https.
    void InsertGameLink(std::string url);

    static void describe(TypeBuilder<AdsScript>& t);
};

}  // namespace pounce::game
