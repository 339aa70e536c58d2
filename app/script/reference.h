#pragma once
// The script reference, written from the runner's own tables of commands and values, so that
// it lists exactly what a script can use (`pounce help scripts`, docs/scripts.md).
#include <string>

namespace pounce::script {

class Runner;

// The reference as Markdown.
std::string reference(const Runner& runner);

}  // namespace pounce::script
