#pragma once
// Hands the command over to another executable built beside this one (the window front end,
// which alone loads the display libraries), in this process's place and with its arguments.
#include <ostream>

namespace pounce::app {

// Runs `program` from this executable's folder with the same `argv`. Returns only when it cannot
// start: the exit status of bad usage, the reason told on `err`.
int runProgramBeside(const char* program, char** argv, std::ostream& err);

}  // namespace pounce::app
