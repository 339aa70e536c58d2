#pragma once
// A shader program from its two sources; a source that does not compile is told on standard
// error with `what` it is for, and the program then draws nothing.
#include "view/gl.h"

namespace pounce::view {

GLuint linkProgram(const char* vertexSource, const char* fragmentSource, const char* what);

}  // namespace pounce::view
