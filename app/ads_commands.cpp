#include "ads_commands.h"

#include "script/runner.h"

namespace pounce::app {

void addAdsCommands(script::Runner& runner) {
    runner.addCommand("ads", [](const std::vector<script::Token>&, std::string& error) {
        error = "ads: not available yet";
        return -1;
    });
}

}  // namespace pounce::app
