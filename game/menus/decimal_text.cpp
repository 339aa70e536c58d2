/*
 * Rounds by scaling to a whole number, prints the result with fixed places and trims it.
 */
#include "game/menus/decimal_text.h"

#include <cfenv>
#include <cmath>

#include <fmt/format.h>

namespace pounce::game {

std::string roundedDecimal(double value, int places) {
    const double scale = std::pow(10.0, places);
    const int previous = std::fegetround();
    // nearbyint obeys the thread's rounding mode, so ties to even is set for this one call and the
    // caller's mode put back.
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(value * scale);
    std::fesetround(previous);
    std::string s = fmt::format("{:.{}f}", whole / scale, places);
    // Without the point test, 10 at zero places would lose its own zero. 4.00 first becomes "4."
    // and then "4".
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    // -0.04 at one place rounds to negative zero and reaches this line as "-0".
    if (s == "-0") s = "0";
    return s;
}

}  // namespace pounce::game
