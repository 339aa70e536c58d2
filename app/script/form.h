#pragma once
// One line of the script reference: how a command or a value is written, what it does, and an
// example that works against the game's own content.
#include <string>

namespace pounce::script {

struct Form {
    std::string syntax;
    std::string summary;
    std::string example;
};

}  // namespace pounce::script
