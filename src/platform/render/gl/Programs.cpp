#include "platform/render/gl/Programs.h"

#include "platform/core/Log.h"
#include "platform/render/gl/Shaders.h"

namespace lapline::gl {

LitUniforms::LitUniforms(GLuint p)
    : model(glGetUniformLocation(p, "uModel")),
      normalMat(glGetUniformLocation(p, "uNormalMat")),
      base(glGetUniformLocation(p, "uBase")),
      emissive(glGetUniformLocation(p, "uEmissive")),
      surface(glGetUniformLocation(p, "uSurface")),
      viewProj(glGetUniformLocation(p, "uViewProj")),
      sunDir(glGetUniformLocation(p, "uSunDir")),
      sunColor(glGetUniformLocation(p, "uSunColor")),
      skyAmbient(glGetUniformLocation(p, "uSkyAmbient")),
      groundAmbient(glGetUniformLocation(p, "uGroundAmbient")),
      camPos(glGetUniformLocation(p, "uCamPos")),
      fogColor(glGetUniformLocation(p, "uFogColor")),
      fogDensity(glGetUniformLocation(p, "uFogDensity")),
      farPlane(glGetUniformLocation(p, "uFar")),
      shadowMat(glGetUniformLocation(p, "uShadowMat")),
      shadowTexel(glGetUniformLocation(p, "uShadowTexel")),
      shadowMap(glGetUniformLocation(p, "uShadowMap")),
      pointCount(glGetUniformLocation(p, "uPointCount")),
      pointPos(glGetUniformLocation(p, "uPointPos")),
      pointColor(glGetUniformLocation(p, "uPointColor")),
      pointDir(glGetUniformLocation(p, "uPointDir")) {}

DepthUniforms::DepthUniforms(GLuint p)
    : viewProj(glGetUniformLocation(p, "uViewProj")), model(glGetUniformLocation(p, "uModel")) {}

SkyUniforms::SkyUniforms(GLuint p)
    : invViewProj(glGetUniformLocation(p, "uInvViewProj")),
      zenith(glGetUniformLocation(p, "uZenith")),
      horizon(glGetUniformLocation(p, "uHorizon")),
      sunDir(glGetUniformLocation(p, "uSunDir")),
      sunColor(glGetUniformLocation(p, "uSunColor")),
      stars(glGetUniformLocation(p, "uStars")) {}

PostUniforms::PostUniforms(GLuint p)
    : scene(glGetUniformLocation(p, "uScene")),
      texel(glGetUniformLocation(p, "uTexel")),
      motion(glGetUniformLocation(p, "uMotion")),
      aspect(glGetUniformLocation(p, "uAspect")) {}

FlareUniforms::FlareUniforms(GLuint p)
    : flare(glGetUniformLocation(p, "uFlare")),
      flareColor(glGetUniformLocation(p, "uFlareColor")),
      glowReach(glGetUniformLocation(p, "uGlowReach")) {}

BlurUniforms::BlurUniforms(GLuint p) : source(glGetUniformLocation(p, "uSource")), offset(glGetUniformLocation(p, "uOffset")) {}

FlatUniforms::FlatUniforms(GLuint p) : viewProj(glGetUniformLocation(p, "uViewProj")) {}

bool Programs::init(std::string& error) {
  GLuint d = buildProgram(*findShaderProgram("depth"), contextDialect(), error);
  if (!d) return false;
  depth_ = std::make_unique<LinkedProgram<DepthUniforms>>(d);
  GLuint s = buildProgram(*findShaderProgram("sky"), contextDialect(), error);
  if (!s) return false;
  sky_ = std::make_unique<LinkedProgram<SkyUniforms>>(s);
  return true;
}

GLuint Programs::buildMidFrame(const char* program, unsigned bits) {
  if (broken_.count({program, bits})) return 0;
  std::string error;
  // A software GL holds the pass drawn so far (its binned triangles) until it is finished;
  // finished first, that memory serves the compiler's, rather than both at once at the
  // frame's peak. Only the frames that meet a new program wait.
  glFinish();
  GLuint id = buildProgram(*findShaderProgram(program), contextDialect(), error, bits);
  if (!id) {
    broken_.insert({program, bits});
    Log::error(error);
  }
  return id;
}

template <class P>
P* Programs::variant(std::unordered_map<unsigned, P>& variants, const char* program, unsigned bits, uint64_t frame) {
  auto it = variants.find(bits);
  if (it == variants.end()) {
    GLuint id = buildMidFrame(program, bits);
    if (!id) return nullptr;
    it = variants.emplace(bits, P(id)).first;
  }
  it->second.lastFrame = frame;
  return &it->second;
}

template <class P>
P* Programs::onDemand(std::unique_ptr<P>& slot, const char* program) {
  if (!slot)
    if (GLuint id = buildMidFrame(program, 0)) slot = std::make_unique<P>(id);
  return slot.get();
}

const LinkedProgram<BlurUniforms>* Programs::blur() { return onDemand(blur_, "blur"); }
const LinkedProgram<FlareUniforms>* Programs::flare() { return onDemand(flare_, "flare"); }
const LinkedProgram<FlatUniforms>* Programs::flat() { return onDemand(flat_, "flat"); }
const LinkedProgram<FlatUniforms>* Programs::effects() { return onDemand(effects_, "effects"); }
LitProgram* Programs::lit(unsigned bits, uint64_t frame) { return variant(lit_, "lit", bits, frame); }
PostProgram* Programs::post(unsigned bits, uint64_t frame) { return variant(post_, "post", bits, frame); }

void Programs::releaseVariantsNotUsedIn(uint64_t frame) {
  auto drop = [frame](auto& variants) {
    for (auto it = variants.begin(); it != variants.end();)
      it = it->second.lastFrame == frame ? std::next(it) : variants.erase(it);
  };
  drop(lit_);
  drop(post_);
}

}  // namespace lapline::gl
