// The browser's OpenGL: WebGL 2 through emscripten's OpenGL ES 3.0 headers, under the name the
// native build's loader (libepoxy) gives it, so the renderer's sources are the same for both.
#pragma once
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
