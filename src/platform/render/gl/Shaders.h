#pragma once
#include <string>
#include <vector>

namespace lapline::gl {

// Every shader is written once, in the common ground of GLSL 3.30 core and GLSL ES 3.00;
// the loader adds the version line (and for ES the default precisions).
enum class GlslDialect { Core330, Es300 };

struct ShaderProgramSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// The renderer's programs by name: "lit", "depth", "sky", "post", "blur", "flat".
const std::vector<ShaderProgramSource>& shaderPrograms();
const ShaderProgramSource* findShaderProgram(const std::string& name);

// The full text handed to the GL compiler.
std::string shaderText(const char* body, GlslDialect dialect, bool fragment);

// Compiles and links on the current context; 0 with the compiler's message in `error`.
unsigned buildProgram(const ShaderProgramSource& src, GlslDialect dialect, std::string& error);

}  // namespace lapline::gl
