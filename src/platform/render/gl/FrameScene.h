#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Mat4.h"
#include "platform/render/Materials.h"
#include "platform/render/gl/LocalLights.h"

namespace lapline {
class Camera;
class Light;
class MeshRenderer;
class Scene;
class SceneObject;
class WorldText;
struct ModelMaterial;
}  // namespace lapline

namespace lapline::gl {

struct GpuMesh;
class MeshCache;

// A display (sRGB) colour as linear RGB.
Vector3 linearRgb(const Color& c);
// The linear radiance that the tone map turns into this display (sRGB) colour, so that sky
// and fog colours show as designers wrote them.
Vector3 untonemapped(const Color& c);

// One mesh to draw this frame, with its material resolved.
struct DrawItem {
  const GpuMesh* mesh;
  Mat4 world;
  Vector3 bmin, bmax;  // world bounds
  Material material;
  int layer;
  bool casts;  // casts a shadow
  float drawFrom, drawDistance;  // metres: drawn from this distance of the camera to its bounds up to that (0: any)
  // Whether a camera at `eye` is outside the distances it is drawn at. A full form drawn up to
  // D and a low-poly one inside its bounds drawn from D: one of the two always shows.
  bool beyondReach(const Vector3& eye) const;
};

struct CameraView {
  Camera* camera;
  Vector3 pos, forward;
  Quaternion rot;
};

// What a frame draws, gathered from the scene's enabled render components (its RenderRegistry): the meshes, the cameras in
// depth order, the lights and the world texts.
class FrameScene {
 public:
  // Gathers the active objects of `scene` (none for null); the models it names are loaded into
  // `meshes` and marked as drawn in `frame`.
  void gather(Scene* scene, MeshCache& meshes, uint64_t frame);
  // The same over every render component of `scene`, enabled and active or not (what a scene can
  // come to draw: the ghost, the end panel's cars, lights switched on later), for building what
  // the scene needs before its first frame. The next gather replaces it.
  void gatherEvery(Scene& scene, MeshCache& meshes, uint64_t frame);

  std::vector<DrawItem> items;
  std::vector<CameraView> cameras;  // in depth order
  // The scene's point and spot lights while local lights are on (RenderQuality), headlights
  // only where the scene's settings switch them on.
  std::vector<PointLight> points;
  std::vector<std::pair<const WorldText*, Mat4>> texts;
  // Toward the sun (unit) and its linear radiance: the first directional light's, else a default.
  Vector3 sunToward{0.3f, 0.75f, -0.5f};
  Vector3 sunColor{2.5f, 2.3f, 2.0f};
  int minimapLayer = 12;

 private:
  // The object's world matrix, worked out once a frame.
  const Mat4& worldOf(SceneObject& o);
  void addMesh(MeshRenderer& mr, MeshCache& meshes, uint64_t frame);
  void addCamera(Camera& cam);
  void addLight(Light& light);
  Material materialFor(const MeshRenderer& mr, const ModelMaterial* own);
  void clear();

  bool haveSun_ = false;
  int roadLayer_ = 9, terrainLayer_ = 10;
  std::set<std::string> warnedMaterials_;
  std::unordered_map<const SceneObject*, Mat4> worlds_;  // this frame's, of the objects drawn and their parents
};

}  // namespace lapline::gl
