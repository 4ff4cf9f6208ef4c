#pragma once
// The GL entry points the renderer uses: libepoxy's loader on the desktop (OpenGL 3.3 core),
// Emscripten's WebGL 2 bindings in the browser (OpenGL ES 3.0). The renderer keeps to the
// calls both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
