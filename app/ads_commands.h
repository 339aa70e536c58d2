#pragma once
// The scenario commands and values of the ad SDK stand-ins: "ads ..." and "ads.*" counters.

namespace pounce::script {
class Runner;
}

namespace pounce::app {

void addAdsCommands(script::Runner& runner);

}  // namespace pounce::app
