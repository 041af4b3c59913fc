#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Mat4.h"
#include "platform/render/Materials.h"

namespace lapline {
class Scene;
class SceneObject;
class Camera;
class MeshRenderer;
struct ModelData;
}  // namespace lapline

namespace lapline::gl {

// What one frame cost, for the benchmark and the tests.
struct FrameStats {
  int drawCalls = 0;
  int64_t triangles = 0;
  int cameras = 0;
  int shadowCasters = 0;
  int64_t shadowTriangles = 0;  // of `triangles`, those drawn into the shadow map
  int64_t textureTriangles = 0; // of `triangles`, those drawn by cameras into textures (minimap)
  int models = 0;               // models held in GL buffers after the frame
  int variants = 0;             // lit and post program variants held after the frame
  int particles = 0;            // smoke, dust and spark quads drawn
  int skidSegments = 0;         // skid mark quads drawn
  int pictureWidth = 0, pictureHeight = 0;  // the 3D picture's pixels (the frame's, or fewer: RenderQuality)
  // Wall milliseconds of each pass, measured only while Renderer::timePasses is on.
  double shadowMs = 0, textureMs = 0, sceneMs = 0, skyMs = 0, effectsMs = 0, postMs = 0;
};

// Draws the render components of a scene with OpenGL 3.3 core (and nothing GLES 3.0 lacks).
// Owns every GL object it makes; made and used on the thread of the current GL context.
// Each frame is drawn into its own frame buffer: the window's layers draw on it after the
// picture, a screenshot reads it, then it is copied to the screen.
//
// Its rooms, in this folder: FrameScene gathers what a frame draws from the scene's
// RenderRegistry (meshes with their materials, cameras, lights, texts); MeshCache holds the
// meshes and models in GL buffers; ShadowMap owns the sun's map and draws it; PostEffects owns
// the frame and draws the image effects into it; SkidDecals and Particles draw the skid marks
// and the smoke, dust and sparks of the scene's SceneEffects over the main view; Programs holds the programs and their uniform
// locations; GlState is the per-pass state record; ColorTarget and GlObjects own GL objects.
// renderFrame is the list of passes, each as target, state, draw: a new pass gets a room of
// its own and a line there.
class Renderer {
 public:
  // Needs a current GL context; null with the reason when the GL cannot do what we need.
  static std::unique_ptr<Renderer> create(const std::string& assetsDir, std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the scene's cameras (minimap textures first, then the screen in depth order) and
  // the image effects into the frame buffer of `width` × `height`, which stays bound for the
  // layers. With `toScreen` the last pass writes the window's own frame buffer instead (one
  // copy fewer, which costs milliseconds on a software GL); readFrame then has nothing to read.
  // A null scene or a scene without a camera draws the sky alone.
  void renderFrame(Scene* scene, int width, int height, bool toScreen = false);
  // The frame as RGBA rows from the top (after the layers drew on it).
  std::vector<uint8_t> readFrame(int& width, int& height) const;
  // Copies the frame to the window's own frame buffer (nothing to copy after a frame drawn to
  // the screen) and sends it to the GL, so that what the caller does before the swap (the next
  // frame's events and game) overlaps the GL's drawing.
  void presentToScreen(int drawableWidth, int drawableHeight);

  // Behind the menu of a first start: builds one more of the programs any scene may want into
  // the program cache, where the tracks' loads find it; false once none is left to build.
  bool buildOneAhead();

  unsigned textureOf(const std::string& renderTextureName) const;
  const FrameStats& stats() const { return stats_; }

  // The editor overlay (lines, rays, spheres) drawn over the scene.
  bool editorOverlay = false;
  // Waits for the GL after each pass to time it (stats' …Ms): a diagnostic for the benchmark,
  // it makes the whole frame slower.
  bool timePasses = false;

  struct Impl;

 private:
  Renderer();
  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
};

// The renderer that answers renderTextureGlId (the window's); null when none.
void setActiveRenderer(Renderer* r);

// Writes RGBA rows (from the top) as a PNG; the error, or empty.
std::string writePng(const std::string& file, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace lapline::gl
