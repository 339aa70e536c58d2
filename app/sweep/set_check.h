#pragma once
// Before a sweep plays anything: every group's --set values are tried against the content, as a
// run would try them at its start, so that a target naming no scene, object or field, or a
// value of the wrong kind, is refused once with its reason instead of failing every run of
// its group.
#include <string>

#include "sweep/plan.h"

namespace pounce::app::sweep {

// False with `error` (the run's own words, naming the --set) when a group's values do not fit
// the plan's content.
bool checkSets(const Plan& plan, std::string& error);

}  // namespace pounce::app::sweep
