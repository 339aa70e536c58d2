#pragma once
// Numbers as the settings labels show them.
#include <string>

namespace pounce::game {

// `value` rounded to `places` decimals, ties to the even neighbour, in plain decimal form with
// no trailing zeros ("4", "0.35", "3.1").
std::string roundedDecimal(double value, int places);

}  // namespace pounce::game
