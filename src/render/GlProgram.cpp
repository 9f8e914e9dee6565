#include "render/GlProgram.h"

#include "render/Gl.h"

#include <cstring>
#include <stdexcept>

namespace render {

namespace {
GLuint Compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  const bool own = std::strncmp(source, "#version", 8) == 0;
  const char* parts[] = {own ? "" : ShaderHeader(), source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}
}  // namespace

const char* ShaderHeader() {
  // Asked of the current context each time: a process may draw on a core context and then an ES one.
  // GL_VERSION of an ES context (WebGL 2 among them) starts "OpenGL ES"; a desktop one with its number.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const bool es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
  return !es ? "#version 330 core\n"
             : "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
}

unsigned BuildProgram(const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
  return p;
}

}  // namespace render
