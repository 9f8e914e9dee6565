// A linked shader program. Handles are plain integers so no header shows the GL types.
#pragma once

#include <string>

namespace desktop {

// Compiles and links; throws std::runtime_error with the driver's log on failure.
unsigned BuildProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace desktop
