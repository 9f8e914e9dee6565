// A linked shader program. Handles are plain integers so no header shows the GL types.
#pragma once

#include <string>

namespace render {

// Compiles and links; throws std::runtime_error with the driver's log on failure. Sources are written in the
// common subset of GLSL 3.30 and GLSL ES 3.00 and given without a `#version` line: the one header for this
// context is put in front here (a source that brings its own `#version` is taken as it is).
unsigned BuildProgram(const char* vertexSource, const char* fragmentSource);

// The header put in front of every source: "#version 330 core", or "#version 300 es" with precisions.
const char* ShaderHeader();

}  // namespace render
