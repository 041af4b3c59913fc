#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Scene.h"

namespace lapline {

class RefBase;

// Reads scene and template files (docs/scene-format.md) into detached object trees, in two
// passes: first every object and component is created and its fields read, then every
// reference is resolved. Nothing here runs a callback: the engine starts the scene afterwards.
class SceneReader {
 public:
  using RefList = std::vector<std::pair<RefBase*, std::string>>;

  explicit SceneReader(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  // Objects nest at most this deep in a scene, counted through template instances; a deeper
  // tree is refused with an error naming the file (the engine walks trees recursively).
  static constexpr int kMaxObjectDepth = 128;

  struct SceneResult {
    std::unique_ptr<Scene> scene;
    std::string error;  // one line naming the file, object path and field; empty on success
  };
  SceneResult readScene(const std::string& file, std::string name, int buildIndex);
  // Reads a scene from JSON text (tests, fuzzing); `file` only names it in messages.
  SceneResult readSceneText(const std::string& text, const std::string& file, std::string name, int buildIndex);

  struct TreeResult {
    std::unique_ptr<SceneObject> root;
    RefList refs;
    std::string error;
  };
  // A detached tree from the template `name` (e.g. "cars/SportsCar").
  TreeResult buildTemplate(const std::string& name);
  bool templateExists(const std::string& name);
  std::string templatePath(const std::string& name) const;

  // Second pass: resolves every collected reference against `scene` (absolute paths) or its
  // template root (relative paths); warns about each that resolves to nothing or is ambiguous.
  static void resolve(Scene& scene, const RefList& refs, const std::string& file);

  const std::string& assetsDir() const { return assetsDir_; }

 private:
  struct Build;
  const nlohmann::json* templateJson(const std::string& name, std::string& error);

  std::string assetsDir_;
  std::map<std::string, nlohmann::json> templateCache_;
};

}  // namespace lapline
