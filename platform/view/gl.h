#pragma once
// OpenGL 3.3 core: the functions come straight from the system's GL library (Mesa through
// glvnd exports every core entry point), so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
