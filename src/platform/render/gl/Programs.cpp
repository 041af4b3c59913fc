/*
 * Builds the renderer's GL programs, keeps them, and hands them out by name and feature bits.
 * Preparing a scene, meeting an unbuilt program in a frame and filling the disk cache all go
 * through build(), which remembers failures in broken_. Variants sit in maps keyed by their bits,
 * and the frame stamped on them at each request later tells which ones a scene used. init() must
 * succeed before depth() or sky() is called, as both dereference what it makes. Building needs a
 * current GL context.
 */
#include "platform/render/gl/Programs.h"

#include <type_traits>

#include "platform/core/Log.h"
#include "platform/render/gl/GlWork.h"
#include "platform/render/gl/ProgramCache.h"
#include "platform/render/gl/Shaders.h"

namespace lapline::gl {

// The strings must match the GLSL names exactly: a misspelt one also gives -1, and setting it then
// does nothing and raises no GL error.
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

// Goes round build(), so a failure here is returned to the caller in `error`, neither logged nor
// entered in broken_.
bool Programs::init(std::string& error) {
  GLuint d = buildProgram(*findShaderProgram("depth"), contextDialect(), error);
  if (!d) return false;
  depth_ = std::make_unique<LinkedProgram<DepthUniforms>>(d);
  GLuint s = buildProgram(*findShaderProgram("sky"), contextDialect(), error);
  if (!s) return false;
  sky_ = std::make_unique<LinkedProgram<SkyUniforms>>(s);
  return true;
}

// A pair that failed before returns 0 at once, so a draw asking for it every frame costs a set
// lookup and not a compile. The caller takes over the id returned.
GLuint Programs::build(const char* program, unsigned bits) {
  if (broken_.count({program, bits})) return 0;
  std::string error;
  GLuint id = buildProgram(*findShaderProgram(program), contextDialect(), error, bits);
  if (!id) {
    broken_.insert({program, bits});
    Log::error(error);
  }
  return id;
}

GLuint Programs::buildMidFrame(const char* program, unsigned bits) {
  // Tested here as well as in build(), so that a program known to fail is neither counted again
  // nor made to wait for glFinish().
  if (broken_.count({program, bits})) return 0;
  ++glWork().programsInFrame;
  // A software GL holds the pass drawn so far (its binned triangles) until it is finished;
  // finished first, that memory serves the compiler's, rather than both at once at the
  // frame's peak. Only the frames that meet a new program wait.
  glFinish();
  return build(program, bits);
}

// The pointer survives later insertions, since an unordered_map does not move its elements when it
// rehashes, but not a prepare() that drops the variant.
template <class P>
P* Programs::variant(std::unordered_map<unsigned, P>& variants, const char* program, unsigned bits, uint64_t frame) {
  auto it = variants.find(bits);
  if (it == variants.end()) {
    GLuint id = buildMidFrame(program, bits);
    if (!id) return nullptr;
    it = variants.emplace(bits, P(id)).first;
  }
  // Frame 0 would read as undrawn; the renderer raises its frame number before drawing, so its
  // first is 1.
  it->second.lastFrame = frame;
  return &it->second;
}

// For programs without feature bits. After a failed build the slot stays empty, and later calls
// come back null by way of broken_.
template <class P>
P* Programs::onDemand(std::unique_ptr<P>& slot, const char* program) {
  if (!slot)
    if (GLuint id = buildMidFrame(program, 0)) slot = std::make_unique<P>(id);
  return slot.get();
}

template <class P>
void Programs::prepareVariants(std::unordered_map<unsigned, P>& variants, const char* program, const std::set<unsigned>& wanted) {
  // Unwanted variants go first, so the old and new sets are not held together. With 0, 1 and 4
  // built and 1 and 5 wanted, 0 and 4 are dropped, 1 stays and 5 is built below.
  for (auto it = variants.begin(); it != variants.end();) it = wanted.count(it->first) ? std::next(it) : variants.erase(it);
  for (unsigned bits : wanted) {
    // A variant kept from the last scene keeps its lastFrame too, so drawn() speaks for the new
    // scene alone only after markUndrawn().
    if (variants.count(bits)) continue;
    if (GLuint id = build(program, bits)) {
      ++glWork().programsAhead;
      variants.emplace(bits, P(id));
    }
  }
}

const LinkedProgram<BlurUniforms>* Programs::blur() { return onDemand(blur_, "blur"); }
const LinkedProgram<FlareUniforms>* Programs::flare() { return onDemand(flare_, "flare"); }
const LinkedProgram<FlatUniforms>* Programs::flat() { return onDemand(flat_, "flat"); }
const LinkedProgram<FlatUniforms>* Programs::effects() { return onDemand(effects_, "effects"); }
LitProgram* Programs::lit(unsigned bits, uint64_t frame) { return variant(lit_, "lit", bits, frame); }
PostProgram* Programs::post(unsigned bits, uint64_t frame) { return variant(post_, "post", bits, frame); }

void Programs::prepare(const WantedPrograms& wanted) {
  prepareVariants(lit_, "lit", wanted.lit);
  prepareVariants(post_, "post", wanted.post);
  // The slots hold different program types, so the type to construct is taken from the slot
  // itself.
  auto ahead = [this](auto& slot, const char* program) {
    if (slot) return;
    using P = typename std::remove_reference_t<decltype(slot)>::element_type;
    if (GLuint id = build(program, 0)) {
      ++glWork().programsAhead;
      slot = std::make_unique<P>(id);
    }
  };
  if (wanted.blur) ahead(blur_, "blur");
  if (wanted.flat) ahead(flat_, "flat");
  if (wanted.effects) ahead(effects_, "effects");
}

// Also the order storeNextMissing() works in. Were UNLIT and the vertex colours two of 5 lit
// features, 16 of the 32 masks would lack UNLIT and 2 with it would pass, giving 18.
std::vector<std::pair<const char*, unsigned>> Programs::everyVariant() {
  std::vector<std::pair<const char*, unsigned>> all;
  // A flat (minimap) draw takes only the vertex colours besides UNLIT; every other part
  // combines with every other.
  for (unsigned bits = 0; bits < (1u << kLitFeatureCount); ++bits)
    if (!(bits & kLitUnlit) || (bits & ~unsigned(kLitUnlit | kLitVertexColors)) == 0) all.emplace_back("lit", bits);
  for (unsigned bits = 0; bits < (1u << kPostFeatureCount); ++bits) all.emplace_back("post", bits);
  all.emplace_back("blur", 0u);
  all.emplace_back("flat", 0u);
  all.emplace_back("effects", 0u);
  all.emplace_back("flare", 0u);
  return all;
}

// Covers the lit and post variants alone: onDemand() stamps no frame on the others.
std::set<std::pair<std::string, unsigned>> Programs::drawn() const {
  std::set<std::pair<std::string, unsigned>> out;
  for (const auto& [bits, p] : lit_)
    if (p.lastFrame) out.emplace("lit", bits);
  for (const auto& [bits, p] : post_)
    if (p.lastFrame) out.emplace("post", bits);
  return out;
}

void Programs::markUndrawn() {
  for (auto& [bits, p] : lit_) p.lastFrame = 0;
  for (auto& [bits, p] : post_) p.lastFrame = 0;
}

bool Programs::storeNextMissing() {
  if (!ProgramCache::storing()) return false;
  static const std::vector<std::pair<const char*, unsigned>> all = everyVariant();
  const GlslDialect dialect = contextDialect();
  while (nextToStore_ < all.size()) {
    // The index moves on before the outcome is known, so no entry is tried twice. If the first
    // three are cached and the fourth is not, one call passes the three, builds the fourth and
    // leaves the index at 4.
    const auto [name, bits] = all[nextToStore_++];
    const ShaderProgramSource& src = *findShaderProgram(name);
    if (broken_.count({name, bits}) || programCached(src, dialect, bits)) continue;
    if (GLuint id = build(name, bits)) {
      // Building it was enough to get the file written; the id was never put in a map, so it is
      // freed here.
      glDeleteProgram(id);
      ++glWork().programsStored;
    }
    // True after a failed build as well: this call has had its one compile, and entries may
    // remain.
    return true;
  }
  return false;
}

GlWork& glWork() {
  static GlWork work;
  return work;
}

}  // namespace lapline::gl
