/*
 * Turns a scene into the flat lists a frame is drawn from. gather() empties the old lists, sets
 * the default sun and the layer numbers, then hands the registered components to addMesh(),
 * addCamera() and addLight(), which append to the lists. They share worldOf(), whose matrices stay
 * cached until the next clear(), so a transform moved after a gather shows only in the next one.
 */
#include "platform/render/gl/FrameScene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/LayerTable.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldText.h"
#include "platform/render/gl/MeshCache.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace lapline::gl {
namespace {

constexpr float kSunScale = 2.3f;  // linear sun radiance per unit of Light.intensity
constexpr size_t kMaxGatheredPointLights = 256;
// Linear radiance per unit of a local light's intensity.
constexpr float kLocalScale = 2.0f;

float linear(float c) { return srgbToLinear(std::clamp(c, 0.0f, 1.0f)); }

// The world box of a box under `m`.
void worldBounds(const Mat4& m, const Vector3& mn, const Vector3& mx, Vector3& omn, Vector3& omx) {
  // The centre is transformed as a point; the half sizes go through the absolute values of the
  // matrix, which gives the tightest axis-aligned box round the turned one. Half sizes of 1 by 1
  // turned 45° about Y become 0.707 + 0.707 = 1.414 in X and Z.
  Vector3 c = m.point((mn + mx) * 0.5f);
  Vector3 e = (mx - mn) * 0.5f;
  Vector3 r{std::fabs(m.at(0, 0)) * e.x + std::fabs(m.at(0, 1)) * e.y + std::fabs(m.at(0, 2)) * e.z,
            std::fabs(m.at(1, 0)) * e.x + std::fabs(m.at(1, 1)) * e.y + std::fabs(m.at(1, 2)) * e.z,
            std::fabs(m.at(2, 0)) * e.x + std::fabs(m.at(2, 1)) * e.y + std::fabs(m.at(2, 2)) * e.z};
  omn = c - r;
  omx = c + r;
}

}  // namespace

Vector3 linearRgb(const Color& c) { return {linear(c.r), linear(c.g), linear(c.b)}; }

Vector3 untonemapped(const Color& c) {
  auto inv = [](float srgb) {
    // Solves t = x(ax + b) / (x(cc·x + d) + e) for x, as the quadratic qa·x² + qb·x + qc = 0. With
    // t at most 0.97, qa stays negative and qc is never below zero, so the root taken is the one
    // that is not negative. The cap also holds white to about 3.78, where t = 1 would give about
    // 7.24.
    float t = std::min(linear(srgb), 0.97f);
    const float a = 2.51f, b = 0.03f, cc = 2.43f, d = 0.59f, e = 0.14f;
    float qa = t * cc - a, qb = t * d - b, qc = t * e;
    float disc = std::max(qb * qb - 4 * qa * qc, 0.0f);
    return std::max((-qb - std::sqrt(disc)) / (2 * qa), 0.0f);
  };
  return {inv(c.r), inv(c.g), inv(c.b)};
}

bool DrawItem::beyondReach(const Vector3& eye) const {
  if (drawDistance <= 0 && drawFrom <= 0) return false;
  // Per axis, how far the eye lies outside the box, 0 between its faces; an eye inside the box is
  // thus at distance 0 and sees nothing that has a drawFrom above 0. Both limits are inclusive, so
  // at exactly D the full form and the low-poly one both show, never neither.
  float dx = std::max({bmin.x - eye.x, eye.x - bmax.x, 0.0f});
  float dy = std::max({bmin.y - eye.y, eye.y - bmax.y, 0.0f});
  float dz = std::max({bmin.z - eye.z, eye.z - bmax.z, 0.0f});
  float d2 = dx * dx + dy * dy + dz * dz;
  return d2 < drawFrom * drawFrom || (drawDistance > 0 && d2 > drawDistance * drawDistance);
}

Material FrameScene::materialFor(const MeshRenderer& mr, const ModelMaterial* own) {
  auto fromTable = [&](const std::string& name) -> Material {
    if (const Material* m = MaterialTable::find(name)) return *m;
    // insert() reports true only for a name not seen before, so a missing material is logged once
    // and not every frame.
    if (warnedMaterials_.insert(name).second)
      Log::warning("material '" + name + "' is not in the material table; drawn in magenta");
    return MaterialTable::missing();
  };
  Material m;
  // The renderer's material replaces the model's own only on a part named "paint" or left unnamed,
  // or where there is no own material. Otherwise a table entry with the own material's name wins
  // over the values stored in the model.
  bool overrides = mr.material.isSet() && (!own || own->name == "paint" || own->name.empty());
  if (overrides) {
    m = fromTable(mr.material.name);
  } else if (own) {
    if (const Material* t = MaterialTable::find(own->name)) {
      m = *t;
    } else {
      m.baseColor = own->baseColor;
      m.roughness = own->roughness;
      m.metallic = own->metallic;
      m.emissive = own->emissive;
      m.doubleSided = own->doubleSided;
      m.transparent = own->transparent;
    }
  } else if (mr.material.isSet()) {
    m = fromTable(mr.material.name);
  } else {
    // No material: a light grey the tint colours, never a glaring pure white.
    m.baseColor = {0.62f, 0.62f, 0.62f, 1.0f};
    m.roughness = 0.6f;
  }
  // The tint multiplies in linear light, so its colour is converted first; alpha is not a colour
  // and multiplies as it is.
  Vector3 tint = linearRgb(mr.color);
  m.baseColor = {m.baseColor.r * tint.x, m.baseColor.g * tint.y, m.baseColor.b * tint.z, m.baseColor.a * mr.color.a};
  return m;
}

const Mat4& FrameScene::worldOf(SceneObject& o) {
  // An unordered_map keeps references to its elements valid through later insertions, so a caller
  // may hold the result while other objects are added, until clear().
  if (auto it = worlds_.find(&o); it != worlds_.end()) return it->second;
  // From the root down, as a walk of the tree multiplies: the same matrices to the bit.
  const Mat4 parent = o.parent() ? worldOf(*o.parent()) : Mat4::identity();
  const Transform& t = o.transform();
  return worlds_.emplace(&o, parent * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale())).first->second;
}

void FrameScene::addMesh(MeshRenderer& mr, MeshCache& meshes, uint64_t frame) {
  if (!mr.mesh.isSet() || mr.detail > RenderQuality::sceneryDetail) return;
  SceneObject& o = mr.gameObject();
  const Mat4& world = worldOf(o);
  const MeshCache::Entry& e = meshes.resolve(mr.mesh.name);
  bool casts = mr.castShadows && o.layer() != roadLayer_ && o.layer() != terrainLayer_ && o.layer() != minimapLayer;
  auto add = [&](const GpuMesh* g, Material mat) {
    // Both limits take the same scale, so a full form and its low-poly partner still swap at one
    // distance: 200 at scale 0.5 becomes 100 for both. The floor keeps a set distance from
    // shrinking to 0, which would mean no limit.
    const float reach = std::max(RenderQuality::drawDistanceScale, 0.05f);
    DrawItem it{g, world, {}, {}, mat, o.layer(), casts, mr.drawFrom * reach, mr.drawDistance * reach};
    worldBounds(world, g->bmin, g->bmax, it.bmin, it.bmax);
    items.push_back(it);
  };
  if (e.builtin) {
    add(e.builtin, materialFor(mr, nullptr));
  } else if (e.missing) {
    add(meshes.cube(), MaterialTable::missing());
  } else if (e.model) {
    // MeshCache::releaseModelsNotIn() drops models whose lastFrame is not the frame it is given,
    // so this mark keeps the model loaded.
    e.model->lastFrame = frame;
    for (const auto& part : e.model->parts) {
      const ModelMaterial* own = part.material >= 0 && part.material < int(e.model->materials.size())
                                     ? &e.model->materials[part.material]
                                     : nullptr;
      ModelMaterial unnamed;
      if (!own) own = &unnamed;
      Material mat;
      // With a paint slot the renderer's material goes on that part alone; a model without one
      // takes it on every part.
      if (mr.material.isSet() && (own->name == "paint" || !e.model->hasPaintSlot))
        mat = materialFor(mr, nullptr);
      else {
        // Only the tint is carried over, so the renderer's material stays off the parts that are
        // not paint.
        MeshRenderer plain;
        plain.color = mr.color;
        mat = materialFor(plain, own);
      }
      add(&part.mesh, mat);
    }
  }
}

void FrameScene::addCamera(Camera& cam) {
  CameraView v;
  v.camera = &cam;
  v.pos = worldOf(cam.gameObject()).point(Vector3::zero());
  v.rot = cam.transform().rotation();
  v.forward = v.rot * Vector3::forward();
  cameras.push_back(v);
}

void FrameScene::addLight(Light& light) {
  Vector3 col = linearRgb(light.color) * std::max(0.0f, light.intensity);
  if (light.kind == Light::Kind::Directional) {
    if (!haveSun_) {
      haveSun_ = true;
      // A light shines along its forward axis, so the sun lies the opposite way.
      sunToward = -(light.transform().rotation() * Vector3::forward()).normalized();
      sunColor = Vector3(col.x * 1.0f, col.y * 0.95f, col.z * 0.88f) * kSunScale;
    }
    return;
  }
  if (!RenderQuality::localLights || points.size() >= kMaxGatheredPointLights) return;
  if (light.headlight && !RenderSettings::headlights) return;
  const Mat4& world = worldOf(light.gameObject());
  PointLight p{world.point(Vector3::zero()), std::max(light.range, 0.01f), col * kLocalScale};
  if (light.kind == Light::Kind::Spot) {
    p.dir = world.direction(Vector3::forward()).normalized();
    // spotAngle is the whole cone in degrees: 60 gives a half angle of 30 and a cosine of 0.866.
    // The clamp keeps the cosine above 0, clear of the -2 that marks a point light.
    p.cosHalfAngle = std::cos(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
  }
  points.push_back(p);
}

void FrameScene::clear() {
  items.clear();
  cameras.clear();
  points.clear();
  texts.clear();
  // The cache is keyed by address and holds last frame's transforms, so it must not outlive the
  // frame.
  worlds_.clear();
}

// Cameras stay in the order found and empty texts are kept, where gather() sorts the one and skips
// the other.
void FrameScene::gatherEvery(Scene& s, MeshCache& meshes, uint64_t frame) {
  clear();
  haveSun_ = false;
  for (MeshRenderer* mr : s.findAll<MeshRenderer>(false)) addMesh(*mr, meshes, frame);
  for (Camera* cam : s.findAll<Camera>(false)) addCamera(*cam);
  for (Light* light : s.findAll<Light>(false)) addLight(*light);
  for (WorldText* text : s.findAll<WorldText>(false)) texts.emplace_back(text, worldOf(text->gameObject()));
}

void FrameScene::gather(Scene* scene, MeshCache& meshes, uint64_t frame) {
  clear();
  // Without a scene the sun stays as the last scene had it (the sky alone is drawn by it).
  if (!scene) return;
  Scene& s = *scene;
  haveSun_ = false;
  // Set anew each time, so a directional light that has gone leaves this default behind and not
  // its own last values.
  sunToward = Quaternion::euler(50, -30, 0) * Vector3::back();
  sunColor = Vector3(1.0f, 0.95f, 0.88f) * kSunScale;
  auto layerOr = [](const char* name, int dflt) {
    int l = LayerTable::nameToLayer(name);
    return l >= 0 ? l : dflt;
  };
  // These must be known before the first addMesh(), which reads them to decide what casts a
  // shadow.
  roadLayer_ = layerOr("Road", 9);
  terrainLayer_ = layerOr("Terrain", 10);
  minimapLayer = layerOr("Minimap", 12);
  RenderRegistry* registry = RenderRegistry::find(s);
  if (!registry) return;
  const RenderRegistry::Lists& on = registry->inSceneOrder(s);
  for (MeshRenderer* mr : on.meshes) addMesh(*mr, meshes, frame);
  for (Camera* cam : on.cameras) addCamera(*cam);
  for (Light* light : on.lights) addLight(*light);
  for (WorldText* text : on.texts)
    if (!text->text.empty()) texts.emplace_back(text, worldOf(text->gameObject()));
  // Stable, so cameras of equal depth keep their scene order.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const CameraView& a, const CameraView& b) { return a.camera->depth < b.camera->depth; });
}

}  // namespace lapline::gl
