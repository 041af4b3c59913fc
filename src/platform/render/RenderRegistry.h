#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lapline {

class Camera;
class Component;
class Light;
class MeshRenderer;
class Scene;
class WorldText;

// The render components of one scene that are enabled and on an object active in the
// hierarchy: each joins in its onEnable and leaves in its onDisable, as the physics components
// join their world, so the renderer reads these lists instead of walking every object.
// The lists keep the scene's order (depth-first, components in order), worked out again only
// after a component joined or left or the scene's tree changed: ties in the renderer's sorts
// and the first directional light (the sun) do not depend on the order things were switched on.
class RenderRegistry {
 public:
  // The scene's registry, made on first use; null where no engine with the render module runs.
  static RenderRegistry* of(Scene& scene);
  // The scene's registry if it has one.
  static RenderRegistry* find(const Scene& scene);

  void add(MeshRenderer& c);
  void add(Camera& c);
  void add(Light& c);
  void add(WorldText& c);
  void remove(Component& c);

  struct Lists {
    std::vector<MeshRenderer*> meshes;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<WorldText*> texts;
  };
  // The members of `scene` (this registry's) in scene order.
  const Lists& inSceneOrder(Scene& scene);
  size_t size() const { return members_.size(); }

 private:
  enum class Kind : uint8_t { Mesh, Camera, Light, Text };
  void join(Component& c, Kind k);

  std::unordered_map<const Component*, Kind> members_;
  Lists lists_;
  bool changed_ = true;
  uint64_t sceneVersion_ = 0;  // the scene's version the lists were ordered at
};

}  // namespace lapline
