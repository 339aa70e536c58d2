#include "autoplay.h"

#include "narration.h"
#include "session.h"

namespace pounce::app {

int autoplay(Session& session, int, std::ostream& out, RunTally&) {
    session.engine().runFor(2.0);
    out << "autoplay: the road through the game is not available yet\n";
    return 0;
}

}  // namespace pounce::app
