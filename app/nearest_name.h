#pragma once
// The name a user most likely meant, for the message about one that does not exist: the
// closest by edit distance (a swap of two neighbouring letters counts as one edit, case is
// ignored), and only when it is close enough to be a slip of the keyboard.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pounce::app {

// Edits (insert, delete, replace, swap of neighbours) from `a` to `b`, ignoring case.
std::size_t editDistance(std::string_view a, std::string_view b);

// The closest of `names` to `typed`, or nothing when none is within a few edits of it (one
// edit for a short name, about a third of its length for a longer one). An exact match is not
// a suggestion: nothing.
std::optional<std::string> nearestName(std::string_view typed,
                                       const std::vector<std::string>& names);

// " (is it "NAME"?)" for the nearest name, or "" when there is none.
std::string nearestHint(std::string_view typed, const std::vector<std::string>& names);

}  // namespace pounce::app
