/*
 * Builds a scene as one JSON document whose objects array the other methods rely on. floor, box
 * and car each compose an object and pass it to object(), which appends it and returns the builder
 * for chaining. Bad input or an unknown name both records a test failure and throws, since the
 * recorded failure alone would let the test run on.
 */
#include "support/SceneBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lapline::test {
namespace {

Json vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

SceneBuilder SceneBuilder::fixture(const std::string& file) {
  const std::string path = std::string(LAPLINE_FIXTURES) + "/" + file;
  // A file that cannot be opened leaves the text empty, which fromText then rejects under this
  // path.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return fromText(text.str(), path);
}

SceneBuilder SceneBuilder::fromText(const std::string& json, const std::string& what) {
  SceneBuilder b;
  // With exceptions off, bad syntax yields a discarded value, so the check below covers both
  // syntax and shape.
  b.scene_ = Json::parse(json, nullptr, false);
  if (b.scene_.is_discarded() || !b.scene_.is_object() || !b.scene_.contains("objects") || !b.scene_["objects"].is_array()) {
    ADD_FAILURE() << what << " is no scene";
    throw std::runtime_error(what + " is no scene");
  }
  return b;
}

SceneBuilder& SceneBuilder::floor(float size) {
  return object({{"name", "Ground"},
                 {"position", Json::array({0, -0.5, 0})},
                 {"components", Json::array({{{"type", "BoxCollider"}, {"size", Json::array({size, 1, size})}}})}});
}

SceneBuilder& SceneBuilder::box(const std::string& name, const Vector3& position, const Vector3& size, const std::string& layer) {
  Json o = {{"name", name},
            {"position", vec(position)},
            {"components", Json::array({{{"type", "BoxCollider"}, {"size", vec(size)}}})}};
  if (!layer.empty()) o["layer"] = layer;
  return object(std::move(o));
}

SceneBuilder& SceneBuilder::car(const std::string& tmpl, const std::string& name, std::optional<Vector3> position,
                                const Json& controller, const Json& components) {
  Json o = {{"template", tmpl}, {"name", name}};
  if (position) o["position"] = vec(*position);
  // Empty arguments add no key, leaving those parts to the template.
  if (!controller.empty()) o["overrides"] = {{"", {{"components", {{"CarController", controller}}}}}};
  if (!components.empty()) o["components"] = components;
  return object(std::move(o));
}

SceneBuilder& SceneBuilder::object(Json o) {
  // Appending can move the array's elements, so a reference from last() or root() must not be kept
  // across this call.
  scene_["objects"].push_back(std::move(o));
  return *this;
}

Json& SceneBuilder::root(const std::string& name) {
  for (Json& o : scene_["objects"])
    if (o.value("name", "") == name) return o;
  ADD_FAILURE() << "no root object " << name;
  throw std::runtime_error("no root object " + name);
}

}  // namespace lapline::test
