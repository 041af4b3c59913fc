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
  // The optional parts a variant may switch on, as preprocessor names; bit i of a variant's
  // feature mask is features[i].
  std::vector<const char*> features;
};

// The lit program's feature bits (the order of its features).
enum LitFeature : unsigned {
  kLitUnlit = 1u << 0,
  kLitVertexColors = 1u << 1,
  kLitNoise = 1u << 2,
  kLitCoat = 1u << 3,
  kLitShadow = 1u << 4,
  kLitPoints = 1u << 5,
};
inline constexpr const char* kLitFeatures[] = {"UNLIT", "VERTEX_COLORS", "NOISE", "COAT", "SHADOW", "POINTS"};
inline constexpr int kLitFeatureCount = 6;

// The post program's feature bits.
enum PostFeature : unsigned { kPostFxaa = 1u << 0, kPostMotion = 1u << 1 };
inline constexpr const char* kPostFeatures[] = {"FXAA", "MOTION"};
inline constexpr int kPostFeatureCount = 2;

// The renderer's programs by name: "lit", "depth", "sky", "post", "blur", "flare", "flat", "effects",
// and the widget layer's "widgets".
const std::vector<ShaderProgramSource>& shaderPrograms();
const ShaderProgramSource* findShaderProgram(const std::string& name);

// The dialect of the current context: Es300 on OpenGL ES (WebGL 2 among them), else Core330.
GlslDialect contextDialect();

// The full text handed to the GL compiler, each of `defines` defined.
std::string shaderText(const char* body, GlslDialect dialect, bool fragment, const std::vector<const char*>& defines = {});

// Compiles and links the variant with these feature bits on the current context; 0 with the
// compiler's message (naming the variant) in `error`.
unsigned buildProgram(const ShaderProgramSource& src, GlslDialect dialect, std::string& error, unsigned features = 0);
// Whether the program cache (ProgramCache) holds that variant.
bool programCached(const ShaderProgramSource& src, GlslDialect dialect, unsigned features = 0);

}  // namespace lapline::gl
