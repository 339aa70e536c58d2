/*
 * Passes the caller's presence test straight through and warns on the first failure only; the flag
 * never resets, so a later loss stays silent.
 */
#include "game/hero/missing_once.h"

#include <fmt/format.h>

#include "engine/component.h"
#include "engine/log.h"

namespace pounce::game {

bool MissingOnce::check(bool present, const Component& owner, const std::string& what) {
    if (present) return true;
    if (!logged_) {
        logged_ = true;
        Debug::LogWarning(
            fmt::format("{} on \"{}\": no {}", owner.typeName(), owner.gameObject().name(), what));
    }
    return false;
}

}  // namespace pounce::game
