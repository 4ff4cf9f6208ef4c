#pragma once
// Shader programs. Sources are written in the common subset of GLSL 3.30 and GLSL ES 3.00 and
// get their version line here, so the same text builds for the desktop and a GLES 3 device.
#include <string>

#include "desktop/window/gl.h"

namespace desktop {

// Compiles and links a vertex and fragment shader; 0 with `error` set on failure. A vertex
// prefix (declarations several programs share) goes before the vertex body, a fragment prefix
// (the defines that pick a variant) before the fragment body.
GLuint link_program(const char* vertex_body, const char* fragment_body, std::string& error,
                    const char* vertex_prefix = "", const char* fragment_prefix = "");

}  // namespace desktop
