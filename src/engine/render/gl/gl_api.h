// The GL entry points: epoxy on the desktop (GL 3.3 core or GLES 3.0, loaded at run time), the
// WebGL 2 (GLES 3.0) headers in the browser. Only render/gl and platform include this.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
