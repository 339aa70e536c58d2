#pragma once
// The commands a script has only in the window (`pounce window --script FILE`). The window
// provides their runs; the script reference lists them from here, and a headless run names
// them as the window's rather than as unknown.
#include <string>
#include <vector>

#include "script/form.h"

namespace pounce::script {

const std::vector<Form>& windowForms();

// Whether `name` is the first word of a window command ("window", "screenshot").
bool isWindowCommand(const std::string& name);

}  // namespace pounce::script
