#pragma once
#include <optional>
#include <string>

#include "platform/core/Vector3.h"
#include "platform/scene/FieldCodec.h"

namespace lapline::test {

// A test's scene built object by object, as the scene reader will read it, instead of raw JSON
// text and edits to that text:
//   w.load(SceneBuilder().floor(400).car("cars/Sports", "A").car("cars/Rally", "B", {6, 0, 0}));
class SceneBuilder {
 public:
  // The objects of a fixture scene (tests/fixtures/<file>), to add to or change.
  static SceneBuilder fixture(const std::string& file);
  // The objects of a scene written out (the fixed part of a test's scene), to add to or change.
  static SceneBuilder fromText(const std::string& json, const std::string& what = "the scene text");

  // A static box floor named "Ground" whose top is at y = 0: `size` m square, 1 m thick.
  SceneBuilder& floor(float size = 200);
  // A static box of `size` m centred at `position`, on `layer` (empty: Default).
  SceneBuilder& box(const std::string& name, const Vector3& position, const Vector3& size, const std::string& layer = "");
  // An instance of a car template ("cars/Hatchback") named `name`, at `position` (none: where
  // the template puts it). `controller`: fields of its CarController to override;
  // `components`: more components on its root.
  SceneBuilder& car(const std::string& tmpl, const std::string& name, std::optional<Vector3> position = std::nullopt,
                    const Json& controller = Json::object(), const Json& components = Json::array());
  // Any other object, as the scene file writes it.
  SceneBuilder& object(Json o);

  // The object added last, to change: builder.box(...).last()["tag"] = "Terrain".
  Json& last() { return scene_["objects"].back(); }
  // The first root object named `name`, to change; a test failure (and a thrown error) when
  // there is none.
  Json& root(const std::string& name);
  std::string text() const { return scene_.dump(); }

 private:
  Json scene_ = {{"objects", Json::array()}};
};

}  // namespace lapline::test
