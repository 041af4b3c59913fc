#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/gl/GlObjects.h"

namespace lapline::gl {

// Each program's uniform locations, looked up once when it is linked (-1 for one the variant's
// compiler left out: setting it does nothing).
struct LitUniforms {
  // Per draw.
  GLint model, normalMat, base, emissive, surface;
  // Per pass (set once a pass for each variant the pass uses).
  GLint viewProj, sunDir, sunColor, skyAmbient, groundAmbient, camPos, fogColor, fogDensity, farPlane;
  GLint shadowMat, shadowTexel, shadowMap, pointCount, pointPos, pointColor, pointDir;
  explicit LitUniforms(GLuint program);
};
struct DepthUniforms {
  GLint viewProj, model;
  explicit DepthUniforms(GLuint program);
};
struct SkyUniforms {
  GLint invViewProj, zenith, horizon, sunDir, sunColor, stars;
  explicit SkyUniforms(GLuint program);
};
struct PostUniforms {
  GLint scene, texel, motion, aspect;
  explicit PostUniforms(GLuint program);
};
struct FlareUniforms {
  GLint flare, flareColor, glowReach;
  explicit FlareUniforms(GLuint program);
};
struct BlurUniforms {
  GLint source, offset;
  explicit BlurUniforms(GLuint program);
};
struct FlatUniforms {
  GLint viewProj;
  explicit FlatUniforms(GLuint program);
};

// A linked program and its uniforms.
template <class Uniforms>
struct LinkedProgram {
  GlProgram id;
  Uniforms u;
  uint64_t lastFrame = 0;  // the frame it was last asked for in (variants); 0: not since markUndrawn
  uint64_t pass = 0;       // the pass whose per-pass uniforms it holds (lit variants)
  explicit LinkedProgram(GLuint linked) : id(linked), u(linked) {}
};
using LitProgram = LinkedProgram<LitUniforms>;
using PostProgram = LinkedProgram<PostUniforms>;

// The variants a scene can draw with: what Programs::prepare builds before the scene's first
// frame draws.
struct WantedPrograms {
  std::set<unsigned> lit, post;  // feature bits (kLit…, kPost…)
  std::set<unsigned> litBlended; // of `lit`, those a transparent part is drawn with (blended)
  bool blur = false;             // a camera carries a BlurEffect
  bool flat = false;             // world texts or the editor's lines
  bool effects = false;          // smoke, dust, sparks and skid marks (a SceneEffects)
};

// The renderer's programs. "depth" and "sky" are built at start-up; the lit and post variants,
// the blur and the editor's lines when a scene is loaded, for what it can draw (each program
// holds the better part of a megabyte of the driver's, so a scene keeps only its own). A
// program a frame still meets unbuilt is built on the spot and counted (GlWork::programsInFrame):
// the hitch that preparing the scene avoids. A program that does not build is logged once and
// not tried again; its pass is left out.
class Programs {
 public:
  // Builds the start-up programs; false with the reason.
  bool init(std::string& error);

  const LinkedProgram<DepthUniforms>& depth() const { return *depth_; }
  const LinkedProgram<SkyUniforms>& sky() const { return *sky_; }
  // Null when it does not build.
  const LinkedProgram<BlurUniforms>* blur();
  const LinkedProgram<FlareUniforms>* flare();
  const LinkedProgram<FlatUniforms>* flat();
  // The particles' and skid marks' program (its one uniform is the flat program's).
  const LinkedProgram<FlatUniforms>* effects();
  // The variant with these feature bits (kLit…, kPost…), marked used in `frame`; null when it
  // does not build.
  LitProgram* lit(unsigned bits, uint64_t frame);
  PostProgram* post(unsigned bits, uint64_t frame);

  // A new scene's programs: builds every one in `wanted` that is not built yet and drops the
  // variants it does not name (the blur and the lines stay once built: one each).
  void prepare(const WantedPrograms& wanted);
  int variantCount() const { return static_cast<int>(lit_.size() + post_.size()); }
  // The variants asked for since the last markUndrawn(), as (program, bits).
  std::set<std::pair<std::string, unsigned>> drawn() const;
  void markUndrawn();

  // Every program a scene may want, by name and feature bits: what a first start builds behind
  // the menu into the program cache.
  static std::vector<std::pair<const char*, unsigned>> everyVariant();
  // One step of that: builds the next program of everyVariant() that the program cache lacks
  // (which writes its file) and drops it at once, so that a later scene loads it from the file
  // instead of compiling it in its load. At most one program a call; false once the cache holds
  // every one or keeps none.
  bool storeNextMissing();

 private:
  // A program first needed in the middle of a frame; 0 when it does not build.
  GLuint buildMidFrame(const char* program, unsigned bits);
  GLuint build(const char* program, unsigned bits);
  template <class P>
  P* variant(std::unordered_map<unsigned, P>& variants, const char* program, unsigned bits, uint64_t frame);
  template <class P>
  P* onDemand(std::unique_ptr<P>& slot, const char* program);
  template <class P>
  void prepareVariants(std::unordered_map<unsigned, P>& variants, const char* program, const std::set<unsigned>& wanted);

  std::unique_ptr<LinkedProgram<DepthUniforms>> depth_;
  std::unique_ptr<LinkedProgram<SkyUniforms>> sky_;
  std::unique_ptr<LinkedProgram<BlurUniforms>> blur_;
  std::unique_ptr<LinkedProgram<FlareUniforms>> flare_;
  std::unique_ptr<LinkedProgram<FlatUniforms>> flat_;
  std::unique_ptr<LinkedProgram<FlatUniforms>> effects_;
  // A software GL runs every branch of a shader, so each draw takes the variant with only the
  // parts it needs.
  std::unordered_map<unsigned, LitProgram> lit_;
  std::unordered_map<unsigned, PostProgram> post_;
  std::set<std::pair<std::string, unsigned>> broken_;  // (program, bits) that did not build: logged once
  size_t nextToStore_ = 0;  // into everyVariant(): the ones before it are in the cache
};

}  // namespace lapline::gl
