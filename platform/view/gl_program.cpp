/*
 * Compiles two shader sources and links them into a GL program, reporting compile errors on
 * standard error. A GL context must be current, and the caller owns the returned program.
 */
#include "view/gl_program.h"

#include <cstdio>

namespace pounce::view {

namespace {

GLuint compile(GLenum kind, const char* source, const char* what) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "pounce window: %s shader: %s\n", what, log);
    }
    return s;
}

}  // namespace

GLuint linkProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, what);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, what);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
}

}  // namespace pounce::view
